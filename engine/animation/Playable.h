#pragma once
// The animation graph's handles. A graph owns nodes (playables) and outputs; every handle is a value of an
// index and a version, so a handle to a destroyed graph, node or output reads as invalid and never reaches
// reused storage. Operations on an invalid handle do nothing and answer the type's empty value.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace engine {

class AnimationClip;
class Playable;
class PlayableOutput;

enum class PlayState : int { Paused = 0, Playing = 1, Delayed = 2 };
enum class PlayableTraversalMode : int { Mix = 0, Passthrough = 1 };
// Which clock advances a graph each frame: game time (scaled, holds while paused), unscaled time, or none
// (the owner calls Evaluate).
enum class DirectorUpdateMode : int { DSPClock = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 };

class PlayableGraph {
public:
    PlayableGraph() = default;
    static PlayableGraph Create(std::string name = {});

    bool IsValid() const;
    // Destroys every node and output of the graph.
    void Destroy();
    void Play();
    void Stop();
    bool IsPlaying() const;
    // True when every root node is done.
    bool IsDone() const;
    // Advances the graph by deltaTime and writes its outputs now, whatever its update mode.
    void Evaluate(float deltaTime = 0);
    DirectorUpdateMode GetTimeUpdateMode() const;
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    std::string GetEditorName() const;

    int GetPlayableCount() const;
    // Nodes whose output ports are all unconnected.
    int GetRootPlayableCount() const;
    Playable GetRootPlayable(int index) const;
    int GetOutputCount() const;
    PlayableOutput GetOutput(int index) const;

    // Connects source's output port to destination's input port; false when either is invalid, they belong
    // to other graphs, a port is out of range or already connected, or the link would close a cycle.
    bool Connect(Playable source, int sourceOutputPort, Playable destination, int destinationInputPort) const;
    void Disconnect(Playable destination, int inputPort) const;
    void DestroyPlayable(Playable playable) const;
    // Destroys the node and every node feeding it.
    void DestroySubgraph(Playable playable) const;
    void DestroyOutput(PlayableOutput output) const;

    std::uint32_t index() const { return index_; }
    std::uint32_t version() const { return version_; }
    bool operator==(const PlayableGraph&) const = default;

    // Every graph of the process destroyed (a new Player; tests).
    static void DestroyAll();
    // The per-frame step of the game loop: advances and writes every playing graph on the game clocks.
    static void UpdateAll(double deltaTime, double unscaledDeltaTime);

private:
    friend struct PlayableStore;
    PlayableGraph(std::uint32_t index, std::uint32_t version) : index_(index), version_(version) {}
    std::uint32_t index_ = 0;
    std::uint32_t version_ = 0;  // 0: never created
};

// A node handle. The typed handles (AnimationClipPlayable, ...) derive from it and add their operations.
class Playable {
public:
    Playable() = default;
    static Playable Null() { return {}; }

    bool IsNull() const { return version_ == 0; }
    bool IsValid() const;
    void Destroy() const;
    PlayableGraph GetGraph() const;

    // Adds an input port connected to source's output port; answers the new port, −1 when not connected.
    int AddInput(Playable source, int sourceOutputIndex, float weight = 0) const;
    bool ConnectInput(int inputIndex, Playable source, int sourceOutputIndex, float weight = 0) const;
    void DisconnectInput(int inputPort) const;
    void SetInputWeight(int inputIndex, float weight) const;
    // The port connected to input; nothing when input does not feed this node.
    void SetInputWeight(Playable input, float weight) const;
    float GetInputWeight(int inputIndex) const;
    Playable GetInput(int inputPort) const;
    Playable GetOutput(int outputPort) const;
    int GetInputCount() const;
    void SetInputCount(int count) const;
    int GetOutputCount() const;
    void SetOutputCount(int count) const;

    void Play() const;
    void Pause() const;
    PlayState GetPlayState() const;
    double GetTime() const;
    void SetTime(double time) const;
    double GetPreviousTime() const;
    double GetSpeed() const;
    void SetSpeed(double speed) const;
    // Seconds; unlimited by default. Time reaching the duration marks the node done.
    double GetDuration() const;
    void SetDuration(double duration) const;
    double GetDelay() const;
    void SetDelay(double delay) const;
    bool IsDelayed() const;
    float GetLeadTime() const;
    void SetLeadTime(float value) const;
    bool IsDone() const;
    void SetDone(bool value) const;
    bool GetPropagateSetTime() const;
    void SetPropagateSetTime(bool value) const;
    PlayableTraversalMode GetTraversalMode() const;
    void SetTraversalMode(PlayableTraversalMode mode) const;
    // The clip's properties are bound and written (at their defaults when nothing animates them) as long
    // as this node feeds an output.
    void SetAnimatedProperties(std::shared_ptr<AnimationClip> clip) const;

    std::uint32_t index() const { return index_; }
    std::uint32_t version() const { return version_; }
    bool operator==(const Playable& o) const { return index_ == o.index_ && version_ == o.version_; }

    static constexpr double kUnlimited = std::numeric_limits<double>::max();

protected:
    friend struct PlayableStore;
    Playable(std::uint32_t index, std::uint32_t version) : index_(index), version_(version) {}
    std::uint32_t index_ = 0;
    std::uint32_t version_ = 0;  // 0: the null handle
};

}  // namespace engine
