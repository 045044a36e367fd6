#pragma once
// The storage behind the graph handles: one slot table each for graphs, nodes and outputs. A slot's version
// goes up when its occupant is destroyed, which is what makes older handles read as invalid; freed slots
// are reused. Internal to engine/animation.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AvatarMask.h"
#include "engine/animation/Playable.h"
#include "engine/animation/PlayableOutput.h"
#include "engine/core/Object.h"

namespace engine {

class Animator;
class AnimatorController;

enum class NodeKind : std::uint8_t { Clip, Mixer, LayerMixer, Controller };

// Which slot each curve of a clip writes, for the animator the table was made for.
struct ClipSlots {
    const AnimationClip* clip = nullptr;
    const Animator* animator = nullptr;
    std::uint32_t generation = 0;
    std::vector<int> slots;
    std::vector<int> rotations;  // first slots of the rotations the clip writes
    int covered = 0;             // distinct slots written; all of them when it equals the slot count
};

struct NodeInput {
    Playable source;
    int sourcePort = 0;
    float weight = 0;
};

struct NodeOutput {
    Playable destination;
    int destinationPort = 0;
};

struct LayerInfo {
    bool additive = false;
    bool masked = false;
    AvatarMask mask;
    // The mask resolved per slot for the animator it was last used with.
    std::vector<std::uint8_t> slotAllowed;
    const Animator* animator = nullptr;
    std::uint32_t generation = 0;
    int slotCount = -1;
};

struct ControllerLayerState {
    int state = -1;
    double time = 0;
};

struct Node {
    std::uint32_t version = 1;
    bool alive = false;
    PlayableGraph graph;
    NodeKind kind = NodeKind::Clip;
    std::vector<NodeInput> inputs;
    std::vector<NodeOutput> outputs;
    PlayState state = PlayState::Playing;
    double time = 0, previousTime = 0, speed = 1, duration = Playable::kUnlimited;
    double delay = 0, delayLeft = 0;
    float leadTime = 0;
    bool done = false, propagateSetTime = false;
    PlayableTraversalMode traversal = PlayableTraversalMode::Mix;
    std::uint64_t preparedFrame = 0;
    std::shared_ptr<AnimationClip> clip;
    std::shared_ptr<AnimationClip> animatedProperties;
    bool footIK = true, playableIK = false;
    bool normalizeWeights = false;
    std::vector<LayerInfo> layers;
    std::shared_ptr<AnimatorController> controller;
    std::vector<ControllerLayerState> controllerLayers;
    std::vector<ClipSlots> clipSlots;  // one per clip the node samples
};

struct PendingNotification {
    Playable origin;
    std::shared_ptr<INotification> notification;
    Ref<Object> context;
};

struct OutputRecord {
    std::uint32_t version = 1;
    bool alive = false;
    PlayableGraph graph;
    std::string name;
    Ref<Animator> target;
    Playable source;
    int sourcePort = 0;
    float weight = 1;
    Ref<Object> userData, referenceObject;
    std::vector<std::shared_ptr<INotificationReceiver>> receivers;
    std::vector<PendingNotification> pending;
    std::vector<PendingNotification> delivering;  // reused while receivers run
};

struct GraphRecord {
    std::uint32_t version = 1;
    bool alive = false;
    std::string name;
    bool playing = false;
    DirectorUpdateMode mode = DirectorUpdateMode::GameTime;
    std::vector<std::uint32_t> outputs;  // output slots in creation order
};

struct PlayableStore {
    // Inline: every handle operation and every node of every evaluation goes through it.
    static PlayableStore& Get() {
        static PlayableStore store;
        return store;
    }

    std::deque<GraphRecord> graphs;
    std::deque<Node> nodes;
    std::deque<OutputRecord> outputs;
    std::vector<std::uint32_t> freeGraphs, freeNodes, freeOutputs;
    std::uint64_t frame = 0;  // stamps the nodes advanced in the current evaluation
    std::vector<Ref<Animator>> touched;  // animators given a pose in the current evaluation

    GraphRecord* Find(PlayableGraph g);
    Node* Find(Playable p);
    OutputRecord* Find(PlayableOutput o);

    PlayableGraph NewGraph(std::string name);
    Playable NewNode(PlayableGraph graph, NodeKind kind, int inputCount);
    PlayableOutput NewOutput(PlayableGraph graph, std::string name);
    void DestroyNode(Playable p);
    void DestroyOutput(PlayableOutput o);
    void DestroyGraph(PlayableGraph g);

    static Playable HandleOf(std::uint32_t index, std::uint32_t version) { return Playable(index, version); }
    static PlayableGraph GraphHandle(std::uint32_t index, std::uint32_t version) { return PlayableGraph(index, version); }
    static PlayableOutput OutputHandle(std::uint32_t index, std::uint32_t version) {
        return PlayableOutput(index, version);
    }
};

}  // namespace engine
