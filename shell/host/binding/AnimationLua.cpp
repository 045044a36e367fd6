// The animation graph for the scripts: the graph and node handles as values, the four proxies (made by
// their constructors, owned by Lua), the animator, body-part masks and the two clip components. Clips and
// controllers arrive from the resource loads as assets and are passed on as they are.
#include <memory>
#include <string>

#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AvatarMask.h"
#include "engine/animation/Playable.h"
#include "engine/animation/PlayableOutput.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/lua/LuaClass.h"
#include "shell/animation/AnimationClipPlayableProxy.h"
#include "shell/animation/AnimationLayerMixerPlayableProxy.h"
#include "shell/animation/AnimationMixerPlayableProxy.h"
#include "shell/animation/AnimationPlayableOutputProxy.h"
#include "shell/animation/PlayableClip.h"
#include "shell/animation/PlayableControllerAndClip.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/host/binding/SharedAsset.h"

namespace vorn {
namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::Playable;

// Registers the graph, node and output handles and the enums that go with them. A base is
// registered before the classes that name it: Playable before the four typed node handles,
// PlayableOutput before AnimationPlayableOutput. Keep that order when adding a handle.
void BindHandles(engine::LuaEnv& env) {
    using G = engine::PlayableGraph;
    // Create is registered twice, with and without a name, so a script may leave the name out. No
    // constructor is registered for the graph; Create is the way to a new one. Evaluate is wrapped
    // in a lambda that fixes its signature to one float, so the script passes the time step
    // itself.
    engine::LuaClass<G>(env, "PlayableGraph")
        .ValueType()
        .Static("Create", [](const std::string& name) { return G::Create(name); })
        .Static("Create", [] { return G::Create(); })
        .Method("IsValid", &G::IsValid)
        .Method("Destroy", &G::Destroy)
        .Method("Play", &G::Play)
        .Method("Stop", &G::Stop)
        .Method("IsPlaying", &G::IsPlaying)
        .Method("IsDone", &G::IsDone)
        .Method("Evaluate", [](G& g, float dt) { g.Evaluate(dt); })
        .Method("GetTimeUpdateMode", &G::GetTimeUpdateMode)
        .Method("SetTimeUpdateMode", &G::SetTimeUpdateMode)
        .Method("GetEditorName", &G::GetEditorName)
        .Method("GetPlayableCount", &G::GetPlayableCount)
        .Method("GetRootPlayableCount", &G::GetRootPlayableCount)
        .Method("GetOutputCount", &G::GetOutputCount)
        .Method("DestroyPlayable", &G::DestroyPlayable)
        .Method("DestroySubgraph", &G::DestroySubgraph);

    // Lua compares two userdata by identity unless __eq is defined. Handles travel as values, so
    // two separate calls that return the same node can give two Lua objects; the entry makes the
    // comparison use the C++ operator instead.
    engine::LuaClass<Playable>(env, "Playable")
        .ValueType()
        .Method("IsValid", &Playable::IsValid)
        .Method("IsNull", &Playable::IsNull)
        .Method("Destroy", &Playable::Destroy)
        .Method("GetGraph", &Playable::GetGraph)
        .Method("GetTime", &Playable::GetTime)
        .Method("SetTime", &Playable::SetTime)
        .Method("GetInputCount", &Playable::GetInputCount)
        .Meta("__eq", [](const Playable& a, const Playable& b) { return a == b; });
    // This handle and the next two add no methods to those of Playable. They still need types of
    // their own, because functions such as SetSourcePlayableClip and SetSourcePlayableMix are
    // bound with the specific handle type in their signatures.
    engine::LuaClass<engine::AnimationClipPlayable>(env, "AnimationClipPlayable").ValueType().Base<Playable>();
    engine::LuaClass<engine::AnimationMixerPlayable>(env, "AnimationMixerPlayable").ValueType().Base<Playable>();
    engine::LuaClass<engine::AnimationLayerMixerPlayable>(env, "AnimationLayerMixerPlayable").ValueType().Base<Playable>();
    // Of the four typed node handles, this one alone has methods of its own. Play is registered
    // once for a state name and once for a state name with a layer: a C++ default argument is not
    // part of a function's type, so a single method pointer could not offer both forms. Both pass
    // on the result of the C++ call.
    engine::LuaClass<engine::AnimatorControllerPlayable>(env, "AnimatorControllerPlayable")
        .ValueType()
        .Base<Playable>()
        .Method("Play", [](const engine::AnimatorControllerPlayable& p, const std::string& state) { return p.Play(state); })
        .Method("Play", [](const engine::AnimatorControllerPlayable& p, const std::string& state, int layer) {
            return p.Play(state, layer);
        });

    using O = engine::PlayableOutput;
    // Outputs are a family separate from the nodes: PlayableOutput has no link to Playable here,
    // so none of the node methods, such as GetTime or Destroy, are offered on an output handle.
    engine::LuaClass<O>(env, "PlayableOutput")
        .ValueType()
        .Method("IsOutputValid", &O::IsOutputValid)
        .Method("IsOutputNull", &O::IsOutputNull)
        .Method("GetGraph", &O::GetGraph);
    engine::LuaClass<engine::AnimationPlayableOutput>(env, "AnimationPlayableOutput").ValueType().Base<O>();

    // Each name is paired with the C++ enumerator itself and not with a number, so renumbering the
    // enum needs no change here. An enumerator added in C++ reaches the scripts only once it is
    // listed. The same holds for the other enums below.
    engine::LuaEnum<engine::PlayState>(env, "PlayState", {{"Paused", engine::PlayState::Paused},
                                                          {"Playing", engine::PlayState::Playing},
                                                          {"Delayed", engine::PlayState::Delayed}});
    engine::LuaEnum<engine::PlayableTraversalMode>(
        env, "PlayableTraversalMode",
        {{"Mix", engine::PlayableTraversalMode::Mix}, {"Passthrough", engine::PlayableTraversalMode::Passthrough}});
    engine::LuaEnum<engine::DirectorUpdateMode>(env, "DirectorUpdateMode",
                                                {{"DSPClock", engine::DirectorUpdateMode::DSPClock},
                                                 {"GameTime", engine::DirectorUpdateMode::GameTime},
                                                 {"UnscaledGameTime", engine::DirectorUpdateMode::UnscaledGameTime},
                                                 {"Manual", engine::DirectorUpdateMode::Manual}});
}

// Registers the controller asset, the animator that plays it, and the body-part mask with its
// enum.
void BindAnimatorAndMask(engine::LuaEnv& env) {
    // Has no methods of its own: scripts receive a controller and hand it on, for instance to the
    // animator's runtimeAnimatorController. The type is registered so that it can be passed as a
    // typed argument.
    engine::LuaClass<AnimatorController>(env, "AnimatorController").Base<engine::Object>();

    using A = engine::Animator;
    // The same name, speed, stands for two overloads, one that reads and one that writes.
    // runtimeAnimatorController needs lambdas instead, because a script supplies a raw pointer and
    // SharedAsset has to convert it to what the setter takes. playableGraph is given a getter
    // only. The lambdas for Play and GetBodyPart spell out the exact arguments a script passes.
    engine::LuaClass<A>(env, "Animator")
        .Base<engine::Behaviour>()
        .Property("speed", &A::speed, &A::speed)
        .Property("runtimeAnimatorController", [](const A& a) { return a.runtimeAnimatorController(); },
                  [](A& a, AnimatorController* c) { a.runtimeAnimatorController(SharedAsset(c)); })
        .Property("playableGraph", &A::playableGraph)
        .Method("Play", [](A& a, const std::string& state) { return a.Play(state); })
        .Method("Play", [](A& a, const std::string& state, int layer) { return a.Play(state, layer); })
        .Method("Rebind", &A::Rebind)
        .Method("SetBodyPart", &A::SetBodyPart)
        .Method("GetBodyPart", [](const A& a, const std::string& path) { return a.GetBodyPart(path); });

    using M = engine::AvatarMask;
    // The one value type in these bindings that scripts construct themselves; the graph comes from
    // Create, and no constructor is registered for the node and output handles. AddTransformPath
    // is bound with and without the active flag, and the shorter form leaves the flag to the C++
    // side. transformCount has no setter.
    engine::LuaClass<M>(env, "AvatarMask")
        .ValueType()
        .Constructor<>()
        .Method("GetHumanoidBodyPartActive", &M::GetHumanoidBodyPartActive)
        .Method("SetHumanoidBodyPartActive", &M::SetHumanoidBodyPartActive)
        .Property("transformCount", &M::transformCount)
        .Method("AddTransformPath", [](M& m, const std::string& path) { m.AddTransformPath(path); })
        .Method("AddTransformPath", [](M& m, const std::string& path, bool active) { m.AddTransformPath(path, active); })
        .Method("GetTransformPath", &M::GetTransformPath)
        .Method("GetTransformActive", &M::GetTransformActive)
        .Method("SetTransformActive", &M::SetTransformActive);
    using Part = engine::AvatarMaskBodyPart;
    // The strings are what scripts depend on. If a C++ enumerator is renamed, change the right
    // half of its pair and leave the name alone.
    engine::LuaEnum<Part>(env, "AvatarMaskBodyPart",
                          {{"Root", Part::Root}, {"Body", Part::Body}, {"Head", Part::Head},
                           {"LeftLeg", Part::LeftLeg}, {"RightLeg", Part::RightLeg}, {"LeftArm", Part::LeftArm},
                           {"RightArm", Part::RightArm}, {"LeftFingers", Part::LeftFingers},
                           {"RightFingers", Part::RightFingers}, {"LeftFootIK", Part::LeftFootIK},
                           {"RightFootIK", Part::RightFootIK}, {"LeftHandIK", Part::LeftHandIK},
                           {"RightHandIK", Part::RightHandIK}, {"LastBodyPart", Part::LastBodyPart}});
}

// The operations every node proxy shares.
template <class P>
void BindNodeOps(engine::LuaClass<P>& c) {
    using Base = PlayableNodeProxy<P>;
    // P has to derive from PlayableNodeProxy<P>. A method added to that base is bound once here
    // and reaches the clip, mixer and layer mixer proxies alike. SetInputWeight has two overloads,
    // by input index and by node, so each is chosen by its full signature; the bare name would be
    // ambiguous. The word template is required because the class depends on P, and without it the
    // compiler would read the following bracket as a less-than sign. SetAnimatedProperties is
    // wrapped so that SharedAsset can convert the script's clip pointer.
    c.Method("GetPlayable", &P::GetPlayable)
        .Method("AddInput", &P::AddInput)
        .Method("AddInputClip", &P::AddInputClip)
        .Method("ConnectInput", &P::ConnectInput)
        .Method("ConnectInputClip", &P::ConnectInputClip)
        .Method("DisConnectInput", &P::DisConnectInput)
        .template Method<void(int, float) const>("SetInputWeight", &Base::SetInputWeight)
        .template Method<void(Playable, float) const>("SetInputWeight", &Base::SetInputWeight)
        .Method("SetInputWeightClip", &P::SetInputWeightClip)
        .Method("GetInputWeight", &P::GetInputWeight)
        .Method("GetInput", &P::GetInput)
        .Method("GetOutput", &P::GetOutput)
        .Method("GetInputCount", &P::GetInputCount)
        .Method("SetInputCount", &P::SetInputCount)
        .Method("GetOutputCount", &P::GetOutputCount)
        .Method("SetOutputCount", &P::SetOutputCount)
        .Method("GetGraph", &P::GetGraph)
        .Method("Play", &P::Play)
        .Method("Pause", &P::Pause)
        .Method("GetPlayState", &P::GetPlayState)
        .Method("GetTime", &P::GetTime)
        .Method("SetTime", &P::SetTime)
        .Method("GetPreviousTime", &P::GetPreviousTime)
        .Method("GetSpeed", &P::GetSpeed)
        .Method("SetSpeed", &P::SetSpeed)
        .Method("GetDuration", &P::GetDuration)
        .Method("SetDuration", &P::SetDuration)
        .Method("GetDelay", &P::GetDelay)
        .Method("SetDelay", &P::SetDelay)
        .Method("IsDelayed", &P::IsDelayed)
        .Method("GetLeadTime", &P::GetLeadTime)
        .Method("SetLeadTime", &P::SetLeadTime)
        .Method("IsDone", &P::IsDone)
        .Method("SetDone", &P::SetDone)
        .Method("GetPropagateSetTime", &P::GetPropagateSetTime)
        .Method("SetPropagateSetTime", &P::SetPropagateSetTime)
        .Method("GetTraversalMode", &P::GetTraversalMode)
        .Method("SetTraversalMode", &P::SetTraversalMode)
        .Method("IsNull", &P::IsNull)
        .Method("IsValid", &P::IsValid)
        .Method("Destroy", &P::Destroy)
        .Method("SetAnimatedProperties", [](const P& p, AnimationClip* clip) { p.SetAnimatedProperties(SharedAsset(clip)); });
}

// Input operations that take a clip proxy. They are kept out of BindNodeOps because the clip proxy
// does not get them: BindProxies calls this for the two mixer proxies only.
template <class P>
void BindMixerClipOps(engine::LuaClass<P>& c) {
    c.Method("AddInputClipProxy", &P::AddInputClipProxy)
        .Method("ConnectInputClipProxy", &P::ConnectInputClipProxy)
        .Method("SetInputWeightClipProxy", &P::SetInputWeightClipProxy);
}

// Registers the three node proxies and the output proxy. A script makes each in two steps: the
// constructor takes no arguments, and a separate Create call follows. For the clip proxy, Create
// takes the graph and the clip.
void BindProxies(engine::LuaEnv& env) {
    using C = AnimationClipPlayableProxy;
    // Held in a named variable because BindNodeOps takes the class by non-const reference and goes
    // on registering methods on it; a temporary could not be passed that way. The two mixers below
    // do the same, while the output proxy, which uses no helper, is registered in a single chain.
    engine::LuaClass<C> clip(env, "AnimationClipPlayableProxy");
    // Create is wrapped because the script's raw clip pointer has to go through SharedAsset. The
    // graph is taken by value, as the handle it is. GetAnimationClip takes no asset from the
    // script and is bound directly.
    clip.Constructor<>()
        .Field("_clip", &C::_clip)
        .Method("Create", [](C& p, engine::PlayableGraph g, AnimationClip* c) { p.Create(g, SharedAsset(c)); })
        .Method("GetAnimationClip", &C::GetAnimationClip)
        .Method("GetApplyFootIK", &C::GetApplyFootIK)
        .Method("SetApplyFootIK", &C::SetApplyFootIK)
        .Method("GetApplyPlayableIK", &C::GetApplyPlayableIK)
        .Method("SetApplyPlayableIK", &C::SetApplyPlayableIK);
    BindNodeOps(clip);

    using M = AnimationMixerPlayableProxy;
    // Only Create and the _mixer field are particular to this class; the rest of its methods come
    // from the two helper calls.
    engine::LuaClass<M> mixer(env, "AnimationMixerPlayableProxy");
    mixer.Constructor<>().Field("_mixer", &M::_mixer).Method("Create", &M::Create);
    BindNodeOps(mixer);
    BindMixerClipOps(mixer);

    using L = AnimationLayerMixerPlayableProxy;
    // Has three layer methods beyond what the plain mixer offers. No base links the two mixer
    // proxies in the binding, so the shared operations are registered on each class separately,
    // and a change to one chain does not carry over to the other.
    engine::LuaClass<L> layers(env, "AnimationLayerMixerPlayableProxy");
    layers.Constructor<>()
        .Field("_mixer", &L::_mixer)
        .Method("Create", &L::Create)
        .Method("IsLayerAdditive", &L::IsLayerAdditive)
        .Method("SetLayerAdditive", &L::SetLayerAdditive)
        .Method("SetLayerMaskFromAvatarMask", &L::SetLayerMaskFromAvatarMask);
    BindNodeOps(layers);
    BindMixerClipOps(layers);

    using O = AnimationPlayableOutputProxy;
    using engine::AnimationClipPlayable;
    using engine::AnimationMixerPlayable;
    // An output is not a node, so neither helper is applied. The overloaded setters are chosen by
    // full signature, const included; the word template is not needed here because O is a concrete
    // type. The forms are not symmetrical: SetSourcePlayableMix takes either a mixer proxy alone
    // or a mixer handle with an int, whereas SetSourcePlayableClip takes a clip handle with or
    // without the int.
    engine::LuaClass<O>(env, "AnimationPlayableOutputProxy")
        .Constructor<>()
        .Field("_output", &O::_output)
        .Method("Create", &O::Create)
        .Method("GetPlayableOutput", &O::GetPlayableOutput)
        .Method("GetTarget", &O::GetTarget)
        .Method("SetTarget", &O::SetTarget)
        .Method("GetSourcePlayable", &O::GetSourcePlayable)
        .Method<void(Playable) const>("SetSourcePlayable", &O::SetSourcePlayable)
        .Method<void(Playable, int) const>("SetSourcePlayable", &O::SetSourcePlayable)
        .Method<void(const M&) const>("SetSourcePlayableMix", &O::SetSourcePlayableMix)
        .Method<void(AnimationMixerPlayable, int) const>("SetSourcePlayableMix", &O::SetSourcePlayableMix)
        .Method<void(AnimationClipPlayable) const>("SetSourcePlayableClip", &O::SetSourcePlayableClip)
        .Method<void(AnimationClipPlayable, int) const>("SetSourcePlayableClip", &O::SetSourcePlayableClip)
        .Method("GetSourceOutputPort", &O::GetSourceOutputPort)
        .Method("SetSourceOutputPort", &O::SetSourceOutputPort)
        .Method("GetWeight", &O::GetWeight)
        .Method("SetWeight", &O::SetWeight)
        .Method("GetUserData", &O::GetUserData)
        .Method("SetUserData", &O::SetUserData)
        .Method("GetReferenceObject", &O::GetReferenceObject)
        .Method("SetReferenceObject", &O::SetReferenceObject)
        .Method("IsOutputNull", &O::IsOutputNull)
        .Method("IsOutputValid", &O::IsOutputValid);
}

// Registers the two clip components. Unlike the proxies they get no constructor here, as they are
// behaviours that live on scene objects.
void BindClipComponents(engine::LuaEnv& env) {
    using P = PlayableClip;
    // Clip is a property and not a plain field so that an assigned pointer passes through
    // SharedAsset. The setter only replaces the stored clip; it does not call Init.
    engine::LuaClass<P>(env, "PlayableClip")
        .Base<engine::Behaviour>()
        .Property("Clip", [](const P& p) { return p.Clip; }, [](P& p, AnimationClip* c) { p.Clip = SharedAsset(c); })
        .Field("ResetTimeOnEnable", &P::ResetTimeOnEnable)
        .Field("_lastTime", &P::_lastTime)
        .Field("_init", &P::_init)
        .Method("Init", &P::Init);

    using Q = PlayableControllerAndClip;
    // The four methods that take a controller or a clip are wrapped for SharedAsset; the others
    // are bound directly. RemovePlayable has one overload for a string and one for an int, so both
    // are registered under the same name with their signatures written out.
    engine::LuaClass<Q>(env, "PlayableControllerAndClip")
        .Base<engine::Behaviour>()
        .Field("TestIndex", &Q::TestIndex)
        .Field("Playables", &Q::Playables)
        .Field("NowPlayable", &Q::NowPlayable)
        .Field("_nowPlayIndex", &Q::_nowPlayIndex)
        .Method("Init", &Q::Init)
        .Method("PlayController", [](Q& q, AnimatorController* c) { q.PlayController(SharedAsset(c)); })
        .Method("PlayClip", [](Q& q, AnimationClip* c) { q.PlayClip(SharedAsset(c)); })
        .Method("PlayName", &Q::PlayName)
        .Method("PlayIndex", &Q::PlayIndex)
        .Method("AddPlayable", &Q::AddPlayable)
        .Method("AddControllerPlayable", [](Q& q, AnimatorController* c) { q.AddControllerPlayable(SharedAsset(c)); })
        .Method("AddClipPlayable", [](Q& q, AnimationClip* c) { q.AddClipPlayable(SharedAsset(c)); })
        .Method("IsPlayableValid", &Q::IsPlayableValid)
        .Method<void(const std::string&)>("RemovePlayable", &Q::RemovePlayable)
        .Method<void(int)>("RemovePlayable", &Q::RemovePlayable)
        .Method("RemoveDic", &Q::RemoveDic)
        .Method("UpdateString", &Q::UpdateString);
}

}  // namespace

// Handles are registered first because the later groups use them in their signatures: the animator
// returns a graph, and the proxies take and return nodes.
void BindAnimation(engine::LuaEnv& env) {
    BindHandles(env);
    BindAnimatorAndMask(env);
    BindProxies(env);
    BindClipComponents(env);
}

}  // namespace vorn
