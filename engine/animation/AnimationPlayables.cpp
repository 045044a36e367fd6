/*
 * Creates animation nodes in the shared PlayableStore and reads or changes them through typed
 * handles. The handles add no state of their own: a method looks its node up again through Of,
 * which is why setters can be const. When the node is gone or of another kind, getters return a
 * neutral value and setters do nothing. The Create functions make the node first, fill in what its
 * kind needs, then wrap it in the typed handle. Controller nodes hold one runtime entry per
 * controller layer, in the same order, and playing or naming a state depends on that match.
 */
#include "engine/animation/AnimationPlayables.h"

#include "engine/animation/PlayableStore.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"

namespace engine {
namespace {

PlayableStore& S() { return PlayableStore::Get(); }

// Null covers both a handle the store cannot resolve and a node of another kind, so callers need a
// single test.
Node* Of(const Playable& p, NodeKind kind) {
    Node* n = S().Find(p);
    return n && n->kind == kind ? n : nullptr;
}

Playable Typed(Playable p, NodeKind kind) { return Of(p, kind) ? p : Playable(); }

}  // namespace

// ---- clip ----

AnimationClipPlayable::AnimationClipPlayable(Playable p) : Playable(Typed(p, NodeKind::Clip)) {}

AnimationClipPlayable AnimationClipPlayable::Create(PlayableGraph graph, std::shared_ptr<AnimationClip> clip) {
    // If no node can be found for the new handle, the fill-in is skipped and the typed constructor
    // returns the null handle.
    const Playable p = S().NewNode(graph, NodeKind::Clip, 0);
    if (Node* n = S().Find(p)) {
        n->clip = std::move(clip);
        // One slot list for the single clip; a controller node has one per state instead.
        n->clipSlots.resize(1);
    }
    return AnimationClipPlayable(p);
}

std::shared_ptr<AnimationClip> AnimationClipPlayable::GetAnimationClip() const {
    Node* n = Of(*this, NodeKind::Clip);
    return n ? n->clip : nullptr;
}
bool AnimationClipPlayable::GetApplyFootIK() const {
    Node* n = Of(*this, NodeKind::Clip);
    return n && n->footIK;
}
void AnimationClipPlayable::SetApplyFootIK(bool value) const {
    if (Node* n = Of(*this, NodeKind::Clip)) n->footIK = value;
}
bool AnimationClipPlayable::GetApplyPlayableIK() const {
    Node* n = Of(*this, NodeKind::Clip);
    return n && n->playableIK;
}
void AnimationClipPlayable::SetApplyPlayableIK(bool value) const {
    if (Node* n = Of(*this, NodeKind::Clip)) n->playableIK = value;
}

// ---- mixers ----

AnimationMixerPlayable::AnimationMixerPlayable(Playable p) : Playable(Typed(p, NodeKind::Mixer)) {}

AnimationMixerPlayable AnimationMixerPlayable::Create(PlayableGraph graph, int inputCount, bool normalizeWeights) {
    const Playable p = S().NewNode(graph, NodeKind::Mixer, inputCount);
    if (Node* n = S().Find(p)) n->normalizeWeights = normalizeWeights;
    return AnimationMixerPlayable(p);
}

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable(Playable p) : Playable(Typed(p, NodeKind::LayerMixer)) {}

AnimationLayerMixerPlayable AnimationLayerMixerPlayable::Create(PlayableGraph graph, int inputCount) {
    return AnimationLayerMixerPlayable(S().NewNode(graph, NodeKind::LayerMixer, inputCount));
}

bool AnimationLayerMixerPlayable::IsLayerAdditive(unsigned layerIndex) const {
    Node* n = Of(*this, NodeKind::LayerMixer);
    // The index is unsigned, so a caller's -1 arrives as a huge number and fails the size check
    // instead of reading out of bounds.
    return n && layerIndex < n->layers.size() && n->layers[layerIndex].additive;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(unsigned layerIndex, bool value) const {
    Node* n = Of(*this, NodeKind::LayerMixer);
    if (n && layerIndex < n->layers.size()) n->layers[layerIndex].additive = value;
}

void AnimationLayerMixerPlayable::SetLayerMaskFromAvatarMask(unsigned layerIndex, const AvatarMask& mask) const {
    Node* n = Of(*this, NodeKind::LayerMixer);
    if (!n || layerIndex >= n->layers.size()) return;
    LayerInfo& layer = n->layers[layerIndex];
    layer.masked = true;
    layer.mask = mask;
    layer.slotCount = -1;  // resolve again on the next evaluation
}

// ---- controller ----

AnimatorControllerPlayable::AnimatorControllerPlayable(Playable p) : Playable(Typed(p, NodeKind::Controller)) {}

AnimatorControllerPlayable AnimatorControllerPlayable::Create(PlayableGraph graph,
                                                              std::shared_ptr<AnimatorController> controller) {
    const Playable p = S().NewNode(graph, NodeKind::Controller, 0);
    Node* n = S().Find(p);
    if (!n) return {};
    size_t states = 0;
    if (controller) {
        for (const auto& layer : controller->layers()) {
            ControllerLayerState st;
            const AnimatorState* def = layer.defaultState.empty() ? nullptr : layer.FindState(layer.defaultState);
            // FindState points into layer.states, so the pointer difference is the state's index:
            // with Idle, Walk, Run and the default Walk it is 1. A default name that is not found
            // falls back to state 0, and a layer without states keeps the initial value of
            // ControllerLayerState.
            if (def) st.state = static_cast<int>(def - layer.states.data());
            else if (!layer.states.empty()) st.state = 0;
            n->controllerLayers.push_back(st);
            states += layer.states.size();
        }
    }
    // Moved only after the loop, which still reads the layers through this pointer.
    n->controller = std::move(controller);
    // One entry per state, counted across the layers: layers of 3 and 2 states give 5.
    n->clipSlots.resize(states);
    return AnimatorControllerPlayable(p);
}

std::shared_ptr<AnimatorController> AnimatorControllerPlayable::GetController() const {
    Node* n = Of(*this, NodeKind::Controller);
    return n ? n->controller : nullptr;
}

int AnimatorControllerPlayable::GetLayerCount() const {
    Node* n = Of(*this, NodeKind::Controller);
    return n ? static_cast<int>(n->controllerLayers.size()) : 0;
}

bool AnimatorControllerPlayable::Play(std::string_view stateName, int layer) const {
    Node* n = Of(*this, NodeKind::Controller);
    if (!n || !n->controller) return false;
    const auto& layers = n->controller->layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        // A layer number past the end matches no index, so the loop runs out and the call returns
        // false. A negative one lets each layer be tried in order until one has the state.
        if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
        if (const AnimatorState* s = layers[i].FindState(stateName)) {
            // Replaces both the index and the time, so playing the state that is already current
            // restarts it.
            n->controllerLayers[i] = {static_cast<int>(s - layers[i].states.data()), 0.0};
            return true;
        }
    }
    return false;
}

// The view points at the name inside the controller's state, so it must not outlive that
// controller or a change to its states.
std::string_view AnimatorControllerPlayable::GetCurrentStateName(int layer) const {
    Node* n = Of(*this, NodeKind::Controller);
    if (!n || !n->controller || layer < 0 || static_cast<size_t>(layer) >= n->controllerLayers.size()) return {};
    const int state = n->controllerLayers[static_cast<size_t>(layer)].state;
    const auto& states = n->controller->layers()[static_cast<size_t>(layer)].states;
    // The index is negative or past the end when the layer has no state to show; the result is
    // then empty.
    return state >= 0 && static_cast<size_t>(state) < states.size() ? std::string_view(states[static_cast<size_t>(state)].name)
                                                                     : std::string_view();
}

}  // namespace engine
