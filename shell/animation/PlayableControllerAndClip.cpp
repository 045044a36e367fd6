/*
 * Switches between animation sources held in the slots of one mixer. PlayController and PlayClip
 * first try PlayName, and only when that fails do they create a node and pass it to AddPlayable,
 * which stores it in a slot and plays it through PlayIndex. _playableDic maps slots to nodes and
 * _playableNameDic maps names to slots, so both have to change together, which is what RemoveDic
 * is for. Init must have run before a source is added, since nodes are created in its graph.
 */
#include "shell/animation/PlayableControllerAndClip.h"

#include <fmt/format.h>

#include "engine/animation/PlayableOutput.h"
#include "engine/assets/AssetFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "shell/common/Log.h"

namespace vorn {

VORN_COMPONENT(vorn::PlayableControllerAndClip, engine::Field("TestIndex", &PlayableControllerAndClip::TestIndex),
               engine::Field("TestController", &PlayableControllerAndClip::TestController),
               engine::Field("TestClip", &PlayableControllerAndClip::TestClip),
               engine::Field("Playables", &PlayableControllerAndClip::Playables),
               engine::Field("NowPlayable", &PlayableControllerAndClip::NowPlayable))

void PlayableControllerAndClip::Awake() {
    engine::Animator* animator = GetComponent<engine::Animator>();
    _animator = animator ? animator : gameObject()->AddComponent<engine::Animator>();
    Init();
}

void PlayableControllerAndClip::OnDestroy() {
    if (_graph.IsValid()) _graph.Destroy();
}

// Does nothing while a graph exists. The mixer starts with no inputs, and AddPlayable adds them as
// needed.
void PlayableControllerAndClip::Init() {
    if (_graph.IsValid()) return;
    _graph = engine::PlayableGraph::Create(gameObject()->name());
    auto output = engine::AnimationPlayableOutput::Create(_graph, "Animation", _animator.get());
    _mix = engine::AnimationMixerPlayable::Create(_graph, 0, true);
    output.SetSourcePlayable(_mix);
    _graph.Play();
}

void PlayableControllerAndClip::PlayController(const std::shared_ptr<engine::AnimatorController>& controller) {
    // Clips and controllers share one name map, so a name that is already held plays from its slot
    // instead of getting a second node.
    if (controller && !PlayName(controller->name())) AddControllerPlayable(controller);
}

void PlayableControllerAndClip::PlayClip(const std::shared_ptr<engine::AnimationClip>& clip) {
    if (clip && !PlayName(clip->name())) AddClipPlayable(clip);
}

bool PlayableControllerAndClip::PlayName(const std::string& name) {
    auto it = _playableNameDic.find(name);
    return it != _playableNameDic.end() && PlayIndex(it->second);
}

bool PlayableControllerAndClip::PlayIndex(int slot) {
    // The slot >= 0 test keeps -1, the value before anything has played, from counting as a
    // success.
    if (slot == _nowPlayIndex && slot >= 0) return true;
    auto it = _playableDic.find(slot);
    if (it == _playableDic.end()) return false;
    if (!it->second.IsValid()) {
        RemoveDic(slot);
        return false;
    }
    // A node whose output is already taken elsewhere cannot be connected; the playing slot stays.
    if (!_mix.ConnectInput(slot, it->second, 0, 1)) return false;
    // Comes after the new input is connected, so a refused connection never leaves the mixer
    // silent. With slot 0 playing, PlayIndex(2) connects input 2 at weight 1, then disconnects
    // input 0 and sets NowPlayable to "2".
    if (_playableDic.count(_nowPlayIndex)) _mix.DisconnectInput(_nowPlayIndex);
    _nowPlayIndex = slot;
    NowPlayable = std::to_string(slot);
    return true;
}

void PlayableControllerAndClip::AddPlayable(const std::string& name, engine::Playable playable) {
    int slot = -1;
    // Takes the lowest mixer input that has no node. With slots 0 to 2 in use and slot 1 removed,
    // the next source goes into slot 1 and the mixer does not grow.
    for (int i = 0; i < _mix.GetInputCount(); ++i) {
        if (!_playableDic.count(i)) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        slot = _mix.AddInput(playable, 0, 1);
        if (slot < 0) return;  // not a node of this graph, or already connected elsewhere
        // AddInput also connects the node. That is undone here so that PlayIndex can make the
        // connection itself, as it does for a reused slot.
        _mix.DisconnectInput(slot);
    }
    _playableDic[slot] = playable;
    _playableNameDic[name] = slot;
    UpdateString();
    PlayIndex(slot);
}

void PlayableControllerAndClip::AddControllerPlayable(const std::shared_ptr<engine::AnimatorController>& controller) {
    if (!controller) return;
    AddPlayable(controller->name(), engine::AnimatorControllerPlayable::Create(_graph, controller));
}

void PlayableControllerAndClip::AddClipPlayable(const std::shared_ptr<engine::AnimationClip>& clip) {
    if (!clip) return;
    AddPlayable(clip->name(), engine::AnimationClipPlayable::Create(_graph, clip));
}

// More than a test: a slot whose node is missing or no longer valid is also dropped from both
// maps.
bool PlayableControllerAndClip::IsPlayableValid(int slot) {
    auto it = _playableDic.find(slot);
    if (it != _playableDic.end() && it->second.IsValid()) return true;
    RemoveDic(slot);
    return false;
}

void PlayableControllerAndClip::RemovePlayable(const std::string& name) {
    auto it = _playableNameDic.find(name);
    if (it != _playableNameDic.end()) RemovePlayable(it->second);
}

void PlayableControllerAndClip::RemovePlayable(int slot) {
    // The playing slot is refused, so switch to another slot before removing this one.
    if (slot == _nowPlayIndex) {
        Log::Error("不能移除正在播放的Playable");
        return;
    }
    auto it = _playableDic.find(slot);
    if (it == _playableDic.end()) return;
    // The node is destroyed first, because RemoveDic erases the map entry that holds it.
    if (_graph.IsValid()) _graph.DestroySubgraph(it->second);
    RemoveDic(slot);
    UpdateString();
}

void PlayableControllerAndClip::RemoveDic(int slot) {
    _playableDic.erase(slot);
    // Names are the map's keys, so finding the one for a slot takes a search by value.
    for (auto it = _playableNameDic.begin(); it != _playableNameDic.end(); ++it) {
        if (it->second == slot) {
            _playableNameDic.erase(it);
            break;
        }
    }
}

void PlayableControllerAndClip::UpdateString() {
    Playables.clear();
    for (const auto& [slot, node] : _playableDic) {
        std::string name;
        for (const auto& [n, s] : _playableNameDic)
            if (s == slot) name = n;
        // Doubled braces print as single ones: slots 0 "Idle" and 2 "Run" give "{0,Idle}{2,Run}".
        Playables += fmt::format("{{{0},{1}}}", slot, name);
    }
}

}  // namespace vorn
