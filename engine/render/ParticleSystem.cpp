/*
 * Runs particles through a small state machine of stopped, playing and paused. The public controls
 * change state through Each, on this system or on those below it too, while Update and Simulate
 * feed time to Advance. Advance moves and retires particles, emits the new ones that are due and
 * ends the run. Emitting and playing are separate: a system that has stopped emitting stays in its
 * state until its last particle is gone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

VORN_COMPONENT(engine::ParticleSystem)

namespace engine {

template <typename F>
void ParticleSystem::Each(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Restart() {
    particles_.clear();
    // Zeroing elapsed_ makes the start delay run again; zeroing the debt drops any fraction of a
    // particle still owed.
    elapsed_ = time_ = emitDebt_ = 0;
    emitting_ = true;
    state_ = State::Playing;
}

// A paused system resumes where it was, and one that is already playing and emitting is left
// alone.
void ParticleSystem::Play(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Paused) p.state_ = State::Playing;
        else if (p.state_ == State::Stopped) p.Restart();
        else if (!p.emitting_) p.Restart();  // stopped emitting but particles still out: a fresh cycle
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    Each(withChildren, [clear](ParticleSystem& p) {
        p.emitting_ = false;
        // With particles still out the state is kept, so Advance can go on ageing them and
        // switches to Stopped after the last one.
        if (clear || p.particles_.empty()) {
            p.particles_.clear();
            p.state_ = State::Stopped;
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    Each(withChildren, [=](ParticleSystem& p) {
        if (restart || p.state_ == State::Stopped) p.Restart();
        // Advance does nothing unless the state is Playing, so even a paused system is set to it
        // first.
        p.state_ = State::Playing;
        p.Advance(seconds);
        // A run that ended within the simulated time stays Stopped instead of becoming paused.
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, true); }

void ParticleSystem::Update() { Advance(Time::deltaTime() * main.simulationSpeed); }

void ParticleSystem::Advance(float seconds) {
    if (state_ != State::Playing || seconds <= 0) return;
    for (Particle& p : particles_) {
        p.position = p.position + p.velocity * seconds;
        p.remainingLifetime -= seconds;
    }
    // Retiring comes before emission, so the places freed count towards maxParticles in the same
    // step.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (emitting_) {
        // Sums of frame steps land a hair off the boundaries they mean to reach.
        constexpr double kSlack = 1e-6;
        const double before = elapsed_ - main.startDelay;
        elapsed_ += seconds;
        const double now = elapsed_ - main.startDelay;
        // The lower bound keeps the fmod divisor below from being zero.
        const double duration = std::max(main.duration, 1e-4f);
        // Emission runs from the end of the start delay for one duration, or for ever when looping.
        const double end = main.loop ? now : std::min(now, duration);
        // The part of this step that lies inside the emission window: with a delay of 1, going
        // from 0.75 to 1.25 seconds gives before = -0.25, now = 0.25 and 0.25 active seconds.
        const double active = std::max(0.0, end - std::max(before, 0.0));
        if (emission.enabled) {
            // Fractions carry over between steps: at rate 12 and 1/60 second steps the debt grows
            // by 0.2, so one particle comes out every fifth step.
            emitDebt_ += active * emission.rateOverTime;
            const int count = static_cast<int>(emitDebt_ + kSlack);
            // The slack can release a particle slightly early, which would leave the debt just
            // below zero.
            emitDebt_ = std::max(0.0, emitDebt_ - count);
            Emit(count);
        }
        // A looping system wraps: 12 seconds past the delay with a duration of 5 reads as 2.
        // During the delay time_ keeps its value.
        if (now >= 0) time_ = static_cast<float>(main.loop ? std::fmod(now + kSlack, duration) : std::min(now, duration));
        if (!main.loop && now + kSlack >= duration) emitting_ = false;
    }
    if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Emit(int count) {
    const Transform* t = transform();
    const Vector3 origin = t->position();
    const Vector3 up = t->rotation() * Vector3{0, 1, 0};
    // Particles beyond the cap are dropped, not postponed, as the caller has already taken them
    // off the debt.
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = up * main.startSpeed;
        p.remainingLifetime = p.startLifetime = main.startLifetime;
        p.size = main.startSize;
        p.color = main.startColor;
        particles_.push_back(p);
    }
}

}  // namespace engine
