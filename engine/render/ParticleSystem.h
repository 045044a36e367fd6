#pragma once
// A minimal particle system: emits at a rate for a duration (looping or once) after a start delay, moves
// each particle in a straight line along the system's up axis, and retires it after its lifetime. Time is
// the game clock times the simulation speed. Enough for effects that loop, restart and report how long
// they run; the renderer beside it (ParticleSystemRenderer) draws the particles as squares.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float remainingLifetime = 0;
    float startLifetime = 0;
    float size = 1;
    Color color = Color::white();
};

class ParticleSystem final : public Behaviour {
public:
    std::string typeName() const override { return "ParticleSystem"; }

    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white();
        int maxParticles = 1000;
        float simulationSpeed = 1;
        bool playOnAwake = true;
    } main;
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
    } emission;

    // From the start (or on from a pause); with children, the systems below it too.
    void Play(bool withChildren = true);
    // Stops emitting; the particles out live on unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Runs `seconds` of simulation at once (from the start when `restart`), then holds paused.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ != State::Stopped && emitting_; }
    // Seconds into the current cycle of the duration.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <typename F>
    void Each(bool withChildren, F f);
    void Restart();
    void Advance(float seconds);
    void Emit(int count);

    State state_ = State::Stopped;
    bool emitting_ = false;
    // Kept in double: a second of 1/60 steps must add up to a second, or a rate of 12 emits 11.
    double elapsed_ = 0;  // since Play, start delay included
    float time_ = 0;
    double emitDebt_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
