/*
 * Carries out the handle operations on records held in the one PlayableStore. Calls look their
 * handle up afresh and do nothing or answer an empty value when that fails, so no handle keeps a
 * pointer to a node. Connect and Disconnect keep the two ends of a link, the source's output port
 * and the destination's input port, in step, and the calls that add or remove ports go through
 * them. Times, weights and links set here are what the evaluation reads when it advances and
 * blends the same nodes.
 */
#include "engine/animation/Playable.h"

#include "engine/animation/PlayableStore.h"

namespace engine {
namespace {

PlayableStore& S() { return PlayableStore::Get(); }

bool InRange(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

// True when `target` feeds `from` (or is it), following inputs.
bool Feeds(Playable target, Playable from) {
    // A node counts as feeding itself, so Connect also refuses to link a node to itself.
    if (target == from) return true;
    Node* n = S().Find(from);
    if (!n) return false;
    for (const auto& in : n->inputs)
        if (S().Find(in.source) && Feeds(target, in.source)) return true;
    return false;
}

// Moves the clock without playing the time between: previousTime follows, and done is worked out
// afresh, so going back before the duration clears it. Inputs get the same time when
// propagateSetTime is on, and pass it on only if their own flag is set.
void SetTimeOf(Playable p, double time) {
    Node* n = S().Find(p);
    if (!n) return;
    n->time = n->previousTime = time;
    n->done = time >= n->duration;
    for (auto& layer : n->controllerLayers) layer.time = time;
    if (!n->propagateSetTime) return;
    for (size_t i = 0; i < n->inputs.size(); ++i) SetTimeOf(S().Find(p)->inputs[i].source, time);
}

}  // namespace

// ---- graph ----

PlayableGraph PlayableGraph::Create(std::string name) { return S().NewGraph(std::move(name)); }
bool PlayableGraph::IsValid() const { return S().Find(*this) != nullptr; }
void PlayableGraph::Destroy() { S().DestroyGraph(*this); }

void PlayableGraph::Play() {
    if (auto* g = S().Find(*this)) g->playing = true;
}
void PlayableGraph::Stop() {
    if (auto* g = S().Find(*this)) g->playing = false;
}
bool PlayableGraph::IsPlaying() const {
    auto* g = S().Find(*this);
    return g && g->playing;
}

bool PlayableGraph::IsDone() const {
    const int roots = GetRootPlayableCount();
    // An empty or destroyed graph has no roots; without this test the loop would call it done.
    if (roots == 0) return false;
    for (int i = 0; i < roots; ++i)
        if (!GetRootPlayable(i).IsDone()) return false;
    return true;
}

DirectorUpdateMode PlayableGraph::GetTimeUpdateMode() const {
    auto* g = S().Find(*this);
    return g ? g->mode : DirectorUpdateMode::GameTime;
}
void PlayableGraph::SetTimeUpdateMode(DirectorUpdateMode mode) {
    if (auto* g = S().Find(*this)) g->mode = mode;
}
std::string PlayableGraph::GetEditorName() const {
    auto* g = S().Find(*this);
    return g ? g->name : std::string();
}

int PlayableGraph::GetPlayableCount() const {
    if (!IsValid()) return 0;
    int count = 0;
    for (const auto& n : S().nodes) count += n.alive && n.graph == *this;
    return count;
}

namespace {
// Looks each destination up instead of testing for a null handle, so a port whose destination was
// destroyed counts as free. A node without output ports is a root too.
bool IsRoot(const Node& n) {
    for (const auto& out : n.outputs)
        if (S().Find(out.destination)) return false;
    return true;
}
}  // namespace

int PlayableGraph::GetRootPlayableCount() const {
    if (!IsValid()) return 0;
    int count = 0;
    for (const auto& n : S().nodes) count += n.alive && n.graph == *this && IsRoot(n);
    return count;
}

Playable PlayableGraph::GetRootPlayable(int index) const {
    if (!IsValid()) return {};
    for (std::uint32_t i = 0; i < S().nodes.size(); ++i) {
        const Node& n = S().nodes[i];
        // index counts down on roots only, because the tests before it short-circuit. With roots
        // in storage places 0 and 3, index 1 drops to 0 at the first and matches at the second.
        if (n.alive && n.graph == *this && IsRoot(n) && index-- == 0) return PlayableStore::HandleOf(i, n.version);
    }
    return {};
}

int PlayableGraph::GetOutputCount() const {
    auto* g = S().Find(*this);
    return g ? static_cast<int>(g->outputs.size()) : 0;
}

PlayableOutput PlayableGraph::GetOutput(int index) const {
    auto* g = S().Find(*this);
    if (!g || !InRange(index, g->outputs.size())) return {};
    const std::uint32_t o = g->outputs[static_cast<size_t>(index)];
    // The graph lists outputs by store index; adding the current version makes a handle that goes
    // invalid with the output.
    return PlayableStore::OutputHandle(o, S().outputs[o].version);
}

bool PlayableGraph::Connect(Playable source, int sourceOutputPort, Playable destination, int destinationInputPort) const {
    Node* src = S().Find(source);
    Node* dst = S().Find(destination);
    if (!src || !dst || !(src->graph == *this) || !(dst->graph == *this)) return false;
    if (!InRange(sourceOutputPort, src->outputs.size()) || !InRange(destinationInputPort, dst->inputs.size())) return false;
    auto& out = src->outputs[static_cast<size_t>(sourceOutputPort)];
    auto& in = dst->inputs[static_cast<size_t>(destinationInputPort)];
    // A port takes one link at a time, but a link whose other end was destroyed no longer resolves
    // and may be replaced.
    if (S().Find(out.destination) || S().Find(in.source)) return false;
    if (Feeds(destination, source)) return false;  // would close a cycle
    // Both ends are written only after the last test, so a refused call leaves the nodes as they
    // were.
    out = {destination, destinationInputPort};
    in.source = source;
    in.sourcePort = sourceOutputPort;
    return true;
}

void PlayableGraph::Disconnect(Playable destination, int inputPort) const {
    Node* dst = S().Find(destination);
    if (!dst || !(dst->graph == *this) || !InRange(inputPort, dst->inputs.size())) return;
    auto& in = dst->inputs[static_cast<size_t>(inputPort)];
    if (Node* src = S().Find(in.source)) {
        auto& out = src->outputs[static_cast<size_t>(in.sourcePort)];
        // Frees the source's port only while it still points at this node.
        if (out.destination == destination) out = {};
    }
    // The weight stays on the port; the mixers skip a port without a source whatever its weight.
    in.source = {};
}

void PlayableGraph::DestroyPlayable(Playable playable) const {
    if (Node* n = S().Find(playable); n && n->graph == *this) S().DestroyNode(playable);
}

void PlayableGraph::DestroySubgraph(Playable playable) const {
    Node* n = S().Find(playable);
    if (!n || !(n->graph == *this)) return;
    // The sources are copied first, because the node's inputs are gone once it is destroyed.
    std::vector<Playable> feeding;
    for (const auto& in : n->inputs) feeding.push_back(in.source);
    S().DestroyNode(playable);
    // A node reached by two paths is destroyed on the first; the second finds an invalid handle
    // and returns.
    for (Playable p : feeding) DestroySubgraph(p);
}

void PlayableGraph::DestroyOutput(PlayableOutput output) const {
    if (OutputRecord* o = S().Find(output); o && o->graph == *this) S().DestroyOutput(output);
}

void PlayableGraph::DestroyAll() {
    for (std::uint32_t i = 0; i < S().graphs.size(); ++i) {
        const GraphRecord& g = S().graphs[i];
        if (g.alive) S().DestroyGraph(PlayableStore::GraphHandle(i, g.version));
    }
    // Drops the animators still waiting for WriteTouched, so no pose of a destroyed graph is
    // written later.
    S().touched.clear();
}

// ---- node ----

bool Playable::IsValid() const { return S().Find(*this) != nullptr; }
void Playable::Destroy() const { S().DestroyNode(*this); }
PlayableGraph Playable::GetGraph() const {
    Node* n = S().Find(*this);
    return n ? n->graph : PlayableGraph();
}

int Playable::AddInput(Playable source, int sourceOutputIndex, float weight) const {
    Node* n = S().Find(*this);
    if (!n) return -1;
    const int port = static_cast<int>(n->inputs.size());
    // Connect checks the port against the input count, so the port has to exist before the link.
    SetInputCount(port + 1);
    if (!n->graph.Connect(source, sourceOutputIndex, *this, port)) {
        // Takes the new port back, so a failed call leaves the input count unchanged.
        SetInputCount(port);
        return -1;
    }
    SetInputWeight(port, weight);
    return port;
}

bool Playable::ConnectInput(int inputIndex, Playable source, int sourceOutputIndex, float weight) const {
    Node* n = S().Find(*this);
    if (!n || !n->graph.Connect(source, sourceOutputIndex, *this, inputIndex)) return false;
    SetInputWeight(inputIndex, weight);
    return true;
}

void Playable::DisconnectInput(int inputPort) const {
    if (Node* n = S().Find(*this)) n->graph.Disconnect(*this, inputPort);
}

void Playable::SetInputWeight(int inputIndex, float weight) const {
    Node* n = S().Find(*this);
    if (n && InRange(inputIndex, n->inputs.size())) n->inputs[static_cast<size_t>(inputIndex)].weight = weight;
}

void Playable::SetInputWeight(Playable input, float weight) const {
    Node* n = S().Find(*this);
    // Unconnected ports hold a null source, so a null input would otherwise match all of them.
    if (!n || input.IsNull()) return;
    for (auto& in : n->inputs)
        if (in.source == input) in.weight = weight;
}

float Playable::GetInputWeight(int inputIndex) const {
    Node* n = S().Find(*this);
    return n && InRange(inputIndex, n->inputs.size()) ? n->inputs[static_cast<size_t>(inputIndex)].weight : 0.f;
}

Playable Playable::GetInput(int inputPort) const {
    Node* n = S().Find(*this);
    return n && InRange(inputPort, n->inputs.size()) ? n->inputs[static_cast<size_t>(inputPort)].source : Playable();
}

Playable Playable::GetOutput(int outputPort) const {
    Node* n = S().Find(*this);
    return n && InRange(outputPort, n->outputs.size()) ? n->outputs[static_cast<size_t>(outputPort)].destination
                                                       : Playable();
}

int Playable::GetInputCount() const {
    Node* n = S().Find(*this);
    return n ? static_cast<int>(n->inputs.size()) : 0;
}

void Playable::SetInputCount(int count) const {
    Node* n = S().Find(*this);
    if (!n || count < 0) return;
    // Cuts the links of the ports about to go, or their sources' outputs would still point at
    // them.
    for (int i = count; i < static_cast<int>(n->inputs.size()); ++i) DisconnectInput(i);
    n->inputs.resize(static_cast<size_t>(count));
    // EvaluateLayers indexes layers by input number, so both lists must have the same length.
    if (n->kind == NodeKind::LayerMixer) n->layers.resize(static_cast<size_t>(count));
}

int Playable::GetOutputCount() const {
    Node* n = S().Find(*this);
    return n ? static_cast<int>(n->outputs.size()) : 0;
}

void Playable::SetOutputCount(int count) const {
    Node* n = S().Find(*this);
    if (!n || count < 0) return;
    for (int i = count; i < static_cast<int>(n->outputs.size()); ++i) {
        const NodeOutput out = n->outputs[static_cast<size_t>(i)];
        // Disconnect is addressed by the input end and clears both ends, so the destination is not
        // left reading a removed port.
        if (S().Find(out.destination)) n->graph.Disconnect(out.destination, out.destinationPort);
    }
    n->outputs.resize(static_cast<size_t>(count));
}

void Playable::Play() const {
    if (Node* n = S().Find(*this)) n->state = PlayState::Playing;
}
void Playable::Pause() const {
    if (Node* n = S().Find(*this)) n->state = PlayState::Paused;
}
PlayState Playable::GetPlayState() const {
    Node* n = S().Find(*this);
    if (!n) return PlayState::Paused;
    // Delayed is derived from the delay left; a paused node reads as Paused whatever its delay.
    return n->state == PlayState::Playing && n->delayLeft > 0 ? PlayState::Delayed : n->state;
}

double Playable::GetTime() const {
    Node* n = S().Find(*this);
    return n ? n->time : 0.0;
}
void Playable::SetTime(double time) const { SetTimeOf(*this, time); }
double Playable::GetPreviousTime() const {
    Node* n = S().Find(*this);
    return n ? n->previousTime : 0.0;
}
double Playable::GetSpeed() const {
    Node* n = S().Find(*this);
    return n ? n->speed : 0.0;
}
void Playable::SetSpeed(double speed) const {
    if (Node* n = S().Find(*this)) n->speed = speed;
}
double Playable::GetDuration() const {
    Node* n = S().Find(*this);
    return n ? n->duration : 0.0;
}
void Playable::SetDuration(double duration) const {
    // done is left alone here; the next advance or SetTime compares the time with the new
    // duration.
    if (Node* n = S().Find(*this)) n->duration = duration;
}
double Playable::GetDelay() const {
    Node* n = S().Find(*this);
    return n ? n->delay : 0.0;
}
void Playable::SetDelay(double delay) const {
    // Restarts the countdown: Prepare uses up delayLeft, while delay keeps the value GetDelay
    // answers.
    if (Node* n = S().Find(*this)) n->delay = n->delayLeft = delay;
}
bool Playable::IsDelayed() const {
    Node* n = S().Find(*this);
    return n && n->delayLeft > 0;
}
float Playable::GetLeadTime() const {
    Node* n = S().Find(*this);
    return n ? n->leadTime : 0.f;
}
void Playable::SetLeadTime(float value) const {
    if (Node* n = S().Find(*this)) n->leadTime = value;
}
bool Playable::IsDone() const {
    Node* n = S().Find(*this);
    return n && n->done;
}
void Playable::SetDone(bool value) const {
    // Sets the flag alone, without moving the time; a later SetTime works it out again.
    if (Node* n = S().Find(*this)) n->done = value;
}
bool Playable::GetPropagateSetTime() const {
    Node* n = S().Find(*this);
    return n && n->propagateSetTime;
}
void Playable::SetPropagateSetTime(bool value) const {
    if (Node* n = S().Find(*this)) n->propagateSetTime = value;
}
PlayableTraversalMode Playable::GetTraversalMode() const {
    Node* n = S().Find(*this);
    return n ? n->traversal : PlayableTraversalMode::Mix;
}
void Playable::SetTraversalMode(PlayableTraversalMode mode) const {
    if (Node* n = S().Find(*this)) n->traversal = mode;
}
void Playable::SetAnimatedProperties(std::shared_ptr<AnimationClip> clip) const {
    if (Node* n = S().Find(*this)) n->animatedProperties = std::move(clip);
}

}  // namespace engine
