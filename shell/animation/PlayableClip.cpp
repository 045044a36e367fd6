/*
 * Plays one clip through a private graph in which the clip node feeds an output that drives the
 * Animator. Awake finds or adds the Animator, Init builds the graph, and OnDisable destroys it
 * after saving the play time in _lastTime for the next Init.
 */
#include "shell/animation/PlayableClip.h"

#include "engine/animation/PlayableOutput.h"
#include "engine/assets/AssetFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace vorn {

VORN_COMPONENT(vorn::PlayableClip, engine::Field("Clip", &PlayableClip::Clip),
               engine::Field("ResetTimeOnEnable", &PlayableClip::ResetTimeOnEnable))

void PlayableClip::Awake() {
    engine::Animator* animator = GetComponent<engine::Animator>();
    _animator = animator ? animator : gameObject()->AddComponent<engine::Animator>();
    Init();
}

void PlayableClip::OnEnable() { Init(); }

void PlayableClip::Init() {
    // Awake and OnEnable both call this, and the flag lets only the first build a graph. Without a
    // Clip the flag stays false, so a later enable tries again.
    if (_init || !Clip) return;
    const std::string& name = gameObject()->name();
    _graph = engine::PlayableGraph::Create(name);
    _graph.SetTimeUpdateMode(engine::DirectorUpdateMode::GameTime);
    auto output = engine::AnimationPlayableOutput::Create(_graph, name, _animator.get());
    _clipPlayable = engine::AnimationClipPlayable::Create(_graph, Clip);
    output.SetSourcePlayable(_clipPlayable);
    _graph.Play();
    _clipPlayable.SetTime(ResetTimeOnEnable ? 0.0 : _lastTime);
    _init = true;
}

void PlayableClip::OnDisable() {
    if (!_init) return;
    // Read before the graph is destroyed, because the clip node goes with it.
    if (_clipPlayable.IsValid()) _lastTime = _clipPlayable.GetTime();
    if (_graph.IsValid()) _graph.Destroy();
    _init = false;
}

void PlayableClip::GetAnimationClips(std::vector<std::shared_ptr<engine::AnimationClip>>& results) const {
    results.clear();
    if (Clip) results.push_back(Clip);
}

}  // namespace vorn
