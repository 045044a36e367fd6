// Evaluation of the graphs: each output's source tree is advanced once per evaluation (its nodes' local
// times), its clips are bound to the target animator's slots, and the tree's pose is computed into the
// animator's buffers, blended over what earlier outputs gave it, and finally written. Nothing allocates
// here once every clip is bound and the buffers have their size.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/PlayableStore.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

PlayableStore& S() { return PlayableStore::Get(); }

// ---- time ----

void Prepare(Playable p, int port, double dt) {
    Node* n = S().Find(p);
    // A node shared by several readers advances once per frame number, by the dt of the first
    // visit.
    if (!n || n->preparedFrame == S().frame) return;
    n->preparedFrame = S().frame;
    if (n->state == PlayState::Paused) return;  // its subtree holds as well
    // dt is already the parent's advance, so speeds multiply down the tree: for 0.1 s, a root at
    // speed 2 advances 0.2 and its input at speed 0.5 advances 0.1.
    double advance = dt * n->speed;
    // The delay runs in the parent's time and holds the inputs too. Only what is left of dt after
    // it counts: with 0.2 to go, dt 0.3 and speed 2, delayLeft falls to −0.1 and the node advances
    // 0.2.
    if (n->delayLeft > 0) {
        n->delayLeft -= dt;
        if (n->delayLeft > 0) return;
        advance = -n->delayLeft * n->speed;
        n->delayLeft = 0;
    }
    n->previousTime = n->time;
    n->time += advance;
    if (n->time >= n->duration) n->done = true;
    // Each controller layer has its own clock, scaled by the speed of its current state; with a
    // negative state it stands still.
    if (n->kind == NodeKind::Controller && n->controller) {
        const auto& layers = n->controller->layers();
        for (size_t i = 0; i < n->controllerLayers.size(); ++i) {
            auto& st = n->controllerLayers[i];
            if (st.state >= 0) st.time += advance * layers[i].states[static_cast<size_t>(st.state)].speed;
        }
    }
    // The port the reader is connected to picks the input of the same number; this visit leaves
    // the others where they are.
    if (n->traversal == PlayableTraversalMode::Passthrough) {
        if (port >= 0 && static_cast<size_t>(port) < n->inputs.size()) {
            const NodeInput in = n->inputs[static_cast<size_t>(port)];
            Prepare(in.source, in.sourcePort, advance);
        }
        return;
    }
    for (size_t i = 0; i < n->inputs.size(); ++i) {
        const NodeInput in = S().Find(p)->inputs[i];
        Prepare(in.source, in.sourcePort, advance);
    }
}

// ---- binding ----

struct Context {
    Animator* animator;
    Transform* root;
    AnimatorBindings* bindings;
    AnimatorBindings::PartOf partOf;
    // Rotations need one hemisphere only when a pose is blended; a clip written straight onto the animator
    // is left as sampled.
    bool blending = true;
};

// Answers the slot of each curve, from the cache while clip, animator, generation and curve count
// stay the same. A curve without a target keeps its −1, so slots[i] still belongs to curves[i] in
// SampleClip.
const std::vector<int>& SlotsOf(ClipSlots& cache, const AnimationClip& clip, Context& cx) {
    if (cache.clip != &clip || cache.animator != cx.animator || cache.generation != cx.bindings->generation() ||
        cache.slots.size() != clip.curves().size()) {
        cache.clip = &clip;
        cache.animator = cx.animator;
        cache.generation = cx.bindings->generation();
        cache.slots.clear();
        cache.rotations.clear();
        for (const auto& c : clip.curves()) cache.slots.push_back(cx.bindings->SlotFor(*cx.root, c, cx.partOf));
        // Counts each slot once, as curves may share one: slots 4, 5, 5 and −1 give covered 2.
        // SampleClip compares this with the slot count to see whether it needs the defaults.
        std::vector<int> distinct;
        for (int slot : cache.slots)
            if (slot >= 0) distinct.push_back(slot);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        cache.covered = static_cast<int>(distinct.size());
        const auto& kinds = cx.bindings->kinds();
        for (int slot : distinct)
            if (kinds[static_cast<size_t>(slot)] == SlotKind::QuaternionStart) cache.rotations.push_back(slot);
    }
    return cache.slots;
}

// Binds every clip below p; answers the nesting depth of the tree.
int Bind(Playable p, int port, Context& cx) {
    Node* n = S().Find(p);
    if (!n) return 0;
    // Binding is all these properties need: their slots then exist and hold the defaults until
    // something animates them. A clip node keeps two tables, the first for its own clip and the
    // last for this one.
    if (n->animatedProperties) {
        if (n->clipSlots.size() < 2 && n->kind == NodeKind::Clip) n->clipSlots.resize(2);
        else if (n->clipSlots.empty()) n->clipSlots.resize(1);
        SlotsOf(n->clipSlots.back(), *n->animatedProperties, cx);
    }
    switch (n->kind) {
        case NodeKind::Clip:
            if (n->clip) SlotsOf(n->clipSlots[0], *n->clip, cx);
            return 1;
        case NodeKind::Controller: {
            if (!n->controller) return 1;
            size_t k = 0;
            for (const auto& layer : n->controller->layers())
                for (const auto& state : layer.states) {
                    // k also counts states without a motion, to match EvaluateController's
                    // numbering: after 3 states in layer 0, state 1 of layer 1 uses table 4.
                    if (state.motion && k < n->clipSlots.size()) SlotsOf(n->clipSlots[k], *state.motion, cx);
                    ++k;
                }
            // One level more than a clip, since layers are blended through a scratch pose.
            return 2;
        }
        default: {
            int depth = 0;
            const bool passthrough = n->traversal == PlayableTraversalMode::Passthrough;
            for (size_t i = 0; i < n->inputs.size(); ++i) {
                if (passthrough && static_cast<int>(i) != port) continue;
                const NodeInput in = S().Find(p)->inputs[i];
                depth = std::max(depth, Bind(in.source, in.sourcePort, cx));
            }
            return depth + 1;
        }
    }
}

// ---- pose arithmetic ----

float Dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// Maps a node's time into the clip. Looping wraps, negative times included: for length 2, time 5
// gives 1 and −0.5 gives 1.5. Otherwise the ends hold. A clip without length answers 0 before fmod
// could divide by zero.
float SampleTime(const AnimationClip& clip, double time) {
    const double length = clip.length();
    if (length <= 0) return 0;
    if (clip.isLooping()) {
        double t = std::fmod(time, length);
        return static_cast<float>(t < 0 ? t + length : t);
    }
    return static_cast<float>(std::clamp(time, 0.0, length));
}

// out = the defaults with the clip's curves at time; quaternions kept in the defaults' hemisphere so
// that blends take the short way.
void SampleClip(const AnimationClip& clip, const ClipSlots& table, double time, float* out, Context& cx) {
    const int n = cx.bindings->slotCount();
    const float* def = cx.bindings->defaults();
    // A clip that covers every slot overwrites them all, so it can do without the copy.
    if (table.covered < n) std::copy(def, def + n, out);
    const float t = SampleTime(clip, time);
    const auto& curves = clip.curves();
    const auto& slots = table.slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] >= 0) out[slots[i]] = curves[i].curve.Evaluate(t);
    // A quaternion and its negative are the same rotation, so the flip below changes only how the
    // pose blends.
    if (!cx.blending) return;
    for (int s : table.rotations)
        if (Dot4(out + s, def + s) < 0)
            for (int k = 0; k < 4; ++k) out[s + k] = -out[s + k];
}

// Calls quaternion(s) for the first slot of each rotation and linear(s) for every other slot, skipping the
// slots the mask (when there is one) keeps out.
template <class Linear, class Rotation>
void ForEachSlot(const std::vector<SlotKind>& kinds, int n, const std::uint8_t* allowed, Linear linear,
                 Rotation rotation) {
    for (int s = 0; s < n; ++s) {
        const bool isRotation = kinds[static_cast<size_t>(s)] == SlotKind::QuaternionStart;
        // The mask is read at a rotation's first slot and decides for all four.
        if (!allowed || allowed[s]) {
            if (isRotation) rotation(s);
            else linear(s);
        }
        // Steps over the rest of the quaternion, masked or not, or its components would be handled
        // as linear slots: after a rotation at slot 3 comes slot 7.
        if (isRotation) s += 3;
    }
}

// out += w * (pose − out) on the allowed slots (all when allowed is null); quaternions as a normalised lerp.
void Override(float* out, const float* pose, float w, const std::vector<SlotKind>& kinds, int n,
              const std::uint8_t* allowed) {
    ForEachSlot(
        kinds, n, allowed, [&](int s) { out[s] += w * (pose[s] - out[s]); },
        [&](int s) {
            // Takes the pose on out's side, so the blend goes the shorter way round.
            const float sign = Dot4(out + s, pose + s) < 0 ? -1.f : 1.f;
            for (int k = 0; k < 4; ++k) out[s + k] += w * (sign * pose[s + k] - out[s + k]);
        });
}

// out += w * (pose − default); a rotation turns further by w of the pose's turn away from the default.
void Add(float* out, const float* pose, const float* def, float w, const std::vector<SlotKind>& kinds, int n,
         const std::uint8_t* allowed) {
    ForEachSlot(
        kinds, n, allowed, [&](int s) { out[s] += w * (pose[s] - def[s]); },
        [&](int s) {
            const Quaternion d{def[s], def[s + 1], def[s + 2], def[s + 3]};
            const Quaternion q{pose[s], pose[s + 1], pose[s + 2], pose[s + 3]};
            // The turn that leads from the default to the pose; below, its sign is chosen so that
            // the shorter way is scaled.
            Quaternion delta = d.Inverse() * q;
            if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
            // Blends from no turn (0, 0, 0, 1) towards delta. A 90° turn about y at w 0.5 gives
            // (0, 0.354, 0, 0.854), which at unit length is (0, 0.383, 0, 0.924), a turn of 45°.
            Quaternion part{delta.x * w, delta.y * w, delta.z * w, 1 + (delta.w - 1) * w};
            const float len = std::sqrt(Dot4(&part.x, &part.x));
            if (len > 1e-6f) part = {part.x / len, part.y / len, part.z / len, part.w / len};
            // Multiplied on the right, as delta is measured from the default: with out at the
            // default and w 1, the result is the pose's rotation.
            const Quaternion r = Quaternion{out[s], out[s + 1], out[s + 2], out[s + 3]} * part;
            out[s] = r.x, out[s + 1] = r.y, out[s + 2] = r.z, out[s + 3] = r.w;
        });
}

// Null means no mask, and ForEachSlot then allows every slot. Otherwise the answers are kept per
// slot until the animator, the generation or the slot count changes, which saves comparing paths
// on each evaluation.
const std::uint8_t* AllowedSlots(LayerInfo& layer, Context& cx) {
    if (!layer.masked) return nullptr;
    const int n = cx.bindings->slotCount();
    if (layer.animator != cx.animator || layer.generation != cx.bindings->generation() || layer.slotCount != n) {
        layer.animator = cx.animator;
        layer.generation = cx.bindings->generation();
        layer.slotCount = n;
        layer.slotAllowed.resize(static_cast<size_t>(n));
        for (int s = 0; s < n; ++s)
            layer.slotAllowed[static_cast<size_t>(s)] = layer.mask.Allows(cx.bindings->SlotPath(s), cx.bindings->SlotPart(s));
    }
    return layer.slotAllowed.data();
}

// ---- pose of a tree ----

void Evaluate(Playable p, int port, float* out, int depth, Context& cx);

// Sums the weighted inputs and lets the defaults fill what the weights leave short of 1. With
// normalizeWeights, weights 1 and 3 become 0.25 and 0.75; without it, 0.25 and 0.25 leave half of
// the default.
void EvaluateMixer(Node& node, Playable p, float* out, int depth, Context& cx) {
    const int n = cx.bindings->slotCount();
    const float* def = cx.bindings->defaults();
    float sum = 0;
    int contributors = 0;
    for (const auto& in : node.inputs)
        if (in.weight != 0 && S().Find(in.source)) sum += in.weight, ++contributors;
    const float scale = node.normalizeWeights && sum > 0 ? 1.f / sum : 1.f;
    // A single input at full weight goes straight into out, without a scratch pose and without
    // turning blending on, so a lone clip stays as sampled.
    if (contributors == 1 && sum * scale == 1.f) {
        for (const auto& in : node.inputs)
            if (in.weight != 0 && S().Find(in.source)) return Evaluate(in.source, in.sourcePort, out, depth, cx);
    }
    // Has to be set before the inputs are evaluated, because SampleClip reads it.
    cx.blending = true;
    const float rest = std::max(0.f, 1.f - sum * scale);
    for (int s = 0; s < n; ++s) out[s] = def[s] * rest;
    // Each level has its own scratch pose and its inputs work at depth + 1, so a nested mixer
    // cannot overwrite this one.
    float* pose = cx.bindings->Scratch(depth);
    for (size_t i = 0; i < S().Find(p)->inputs.size(); ++i) {
        const NodeInput in = S().Find(p)->inputs[i];
        if (in.weight == 0 || !S().Find(in.source)) continue;
        Evaluate(in.source, in.sourcePort, pose, depth + 1, cx);
        const float w = in.weight * scale;
        // Clip poses keep their rotations in the defaults' hemisphere, so a plain weighted sum of the
        // quaternion components is a normalised lerp that takes the short way.
        for (int s = 0; s < n; ++s) out[s] += w * pose[s];
    }
}

void EvaluateLayers(Playable p, float* out, int depth, Context& cx) {
    const int n = cx.bindings->slotCount();
    const float* def = cx.bindings->defaults();
    std::copy(def, def + n, out);
    float* pose = cx.bindings->Scratch(depth);
    const auto& kinds = cx.bindings->kinds();
    cx.blending = true;
    for (size_t i = 0; i < S().Find(p)->inputs.size(); ++i) {
        Node& node = *S().Find(p);
        const NodeInput in = node.inputs[i];
        if (in.weight <= 0 || !S().Find(in.source)) continue;
        LayerInfo& layer = node.layers[i];
        const std::uint8_t* allowed = AllowedSlots(layer, cx);
        const bool additive = layer.additive;
        const float w = std::min(in.weight, 1.f);
        Evaluate(in.source, in.sourcePort, pose, depth + 1, cx);
        if (additive) Add(out, pose, def, w, kinds, n, allowed);
        else Override(out, pose, w, kinds, n, allowed);
    }
}

void EvaluateController(Node& node, float* out, int depth, Context& cx) {
    const int n = cx.bindings->slotCount();
    const float* def = cx.bindings->defaults();
    const auto& layers = node.controller->layers();
    // Slot tables are kept per state, in layer and state order.
    size_t first = 0;
    bool wrote = false;
    float* pose = cx.bindings->Scratch(depth);
    for (size_t li = 0; li < layers.size() && li < node.controllerLayers.size(); ++li) {
        const auto& st = node.controllerLayers[li];
        const auto& states = layers[li].states;
        if (st.state >= 0 && static_cast<size_t>(st.state) < states.size() && states[static_cast<size_t>(st.state)].motion) {
            const AnimationClip& clip = *states[static_cast<size_t>(st.state)].motion;
            const ClipSlots& slots = node.clipSlots[first + static_cast<size_t>(st.state)];
            // The base layer counts in full whatever its defaultWeight.
            const float w = li == 0 ? 1.f : std::clamp(layers[li].defaultWeight, 0.f, 1.f);
            if (layers.size() > 1) cx.blending = true;
            // The first pose at full weight can go straight into out; a weaker one needs the
            // defaults there to blend over.
            if (!wrote && w == 1.f) {
                SampleClip(clip, slots, st.time, out, cx);
            } else {
                if (!wrote) std::copy(def, def + n, out);
                SampleClip(clip, slots, st.time, pose, cx);
                Override(out, pose, w, cx.bindings->kinds(), n, nullptr);
            }
            wrote = true;
        }
        // Moves on even when the layer wrote nothing, or later layers would use the tables of
        // other states.
        first += states.size();
    }
    if (!wrote) std::copy(def, def + n, out);
}

// Fills every slot of out, with defaults where there is nothing to sample, because callers use the
// whole buffer. Bind must have run on the tree first, as it prepares the slot tables read here.
void Evaluate(Playable p, int port, float* out, int depth, Context& cx) {
    Node* node = S().Find(p);
    const int n = cx.bindings->slotCount();
    if (!node) {
        std::copy(cx.bindings->defaults(), cx.bindings->defaults() + n, out);
        return;
    }
    // Passing through needs no scratch pose, so the depth stays the same. A port out of range
    // leads to a null source and so to the defaults.
    if (node->kind != NodeKind::Clip && node->kind != NodeKind::Controller &&
        node->traversal == PlayableTraversalMode::Passthrough) {
        const NodeInput in = port >= 0 && static_cast<size_t>(port) < node->inputs.size()
                                 ? node->inputs[static_cast<size_t>(port)]
                                 : NodeInput{};
        return Evaluate(in.source, in.sourcePort, out, depth, cx);
    }
    switch (node->kind) {
        case NodeKind::Clip:
            if (node->clip) SampleClip(*node->clip, node->clipSlots[0], node->time, out, cx);
            else std::copy(cx.bindings->defaults(), cx.bindings->defaults() + n, out);
            return;
        case NodeKind::Mixer: return EvaluateMixer(*node, p, out, depth, cx);
        case NodeKind::LayerMixer: return EvaluateLayers(p, out, depth, cx);
        case NodeKind::Controller:
            if (node->controller) EvaluateController(*node, out, depth, cx);
            else std::copy(cx.bindings->defaults(), cx.bindings->defaults() + n, out);
            return;
    }
}

// ---- outputs ----

void Deliver(PlayableOutput handle) {
    OutputRecord* o = S().Find(handle);
    if (!o || o->pending.empty()) return;
    // Batch and receivers are taken into locals, so the loop does not depend on the record if a
    // receiver changes or destroys the output.
    o->delivering.swap(o->pending);
    auto batch = std::move(o->delivering);
    auto receivers = o->receivers;
    for (const auto& note : batch)
        for (const auto& r : receivers) r->OnNotify(note.origin, *note.notification, note.context.get());
}

void EvaluateOutput(PlayableOutput handle, double dt) {
    OutputRecord* o = S().Find(handle);
    if (!o) return;
    Animator* animator = o->target.get();
    const Playable source = o->source;
    const int port = o->sourcePort;
    const float weight = std::clamp(o->weight, 0.f, 1.f);
    if (animator && animator->activeAndEnabled() && S().Find(source)) {
        Prepare(source, port, dt);
        Context cx{animator, animator->transform(), &animator->bindings(),
                   [animator](std::string_view path) { return animator->GetBodyPart(path); }};
        // Bind comes before Reserve, because binding can add slots and the buffers are sized by
        // the slot count.
        const int depth = Bind(source, port, cx);
        cx.blending = weight < 1.f;
        // Level 0 is kept for this output's own blend and the tree starts at level 1, so more
        // levels are needed than the tree is deep.
        cx.bindings->Reserve(depth + 2);
        const bool first = animator->BeginPose(S().frame);
        // Only the first output to reach an animator lists it, so WriteTouched writes it once.
        if (first) S().touched.emplace_back(animator);
        if (weight >= 1.f) {
            Evaluate(source, port, cx.bindings->pose(), 1, cx);
        } else {
            // Below full weight the output blends over what the animator had: its defaults when first.
            if (first) std::copy(cx.bindings->defaults(), cx.bindings->defaults() + cx.bindings->slotCount(),
                                 cx.bindings->pose());
        }
        // At weight 0 the pose stays as it was. In between, an earlier 10 and this output's 20 at
        // weight 0.25 give 12.5.
        if (weight > 0.f && weight < 1.f) {
            float* pose = cx.bindings->Scratch(0);
            Evaluate(source, port, pose, 1, cx);
            Override(cx.bindings->pose(), pose, weight, cx.bindings->kinds(), cx.bindings->slotCount(), nullptr);
        }
    } else if (S().Find(source)) {
        Prepare(source, port, dt);  // time goes on without a target, as it does for a hidden character
    }
    Deliver(handle);
}

void EvaluateGraph(PlayableGraph graph, double dt) {
    // Receivers called by Deliver may destroy the graph or its outputs, so the record is looked up
    // again each round.
    for (size_t i = 0;; ++i) {
        GraphRecord* g = S().Find(graph);
        if (!g || i >= g->outputs.size()) return;
        const std::uint32_t o = g->outputs[i];
        EvaluateOutput(PlayableStore::OutputHandle(o, S().outputs[o].version), dt);
    }
}

void WriteTouched() {
    // Notification receivers run between the poses and this write and may destroy an animator.
    for (const Ref<Animator>& a : S().touched)
        if (Animator* animator = a.get()) animator->bindings().Write();
    S().touched.clear();
}

}  // namespace

// Does not look at playing, so a stopped graph can still be stepped by hand.
void PlayableGraph::Evaluate(float deltaTime) {
    if (!IsValid()) return;
    // A new frame number lets nodes advance again, even if the game loop has already advanced
    // them.
    ++S().frame;
    EvaluateGraph(*this, deltaTime);
    WriteTouched();
}

void PlayableGraph::UpdateAll(double deltaTime, double unscaledDeltaTime) {
    ++S().frame;
    for (std::uint32_t i = 0; i < S().graphs.size(); ++i) {
        const GraphRecord& g = S().graphs[i];
        if (!g.alive || !g.playing || g.mode == DirectorUpdateMode::Manual) continue;
        const double dt = g.mode == DirectorUpdateMode::UnscaledGameTime ? unscaledDeltaTime : deltaTime;
        // g is not read after this call, since receivers run inside it and may change the list of
        // graphs.
        EvaluateGraph(PlayableStore::GraphHandle(i, g.version), dt);
    }
    // Comes after all graphs, so an animator fed by several of them is written once, with their
    // blended pose.
    WriteTouched();
}

}  // namespace engine
