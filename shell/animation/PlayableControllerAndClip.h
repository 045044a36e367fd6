#pragma once
// Keeps animation sources (clips and controllers) in numbered slots of one mixer and plays one of them at a
// time, switching at once by name or slot. Only the playing slot's mixer input is connected; the other
// slots' nodes stay in the graph, disconnected, until removed.
#include <map>
#include <memory>
#include <string>

#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Playable.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Component.h"

namespace vorn {

class PlayableControllerAndClip : public engine::Behaviour {
public:
    int TestIndex = -1;
    std::shared_ptr<engine::AnimatorController> TestController;
    std::shared_ptr<engine::AnimationClip> TestClip;
    // Every slot as "{slot,name}", in slot order.
    std::string Playables;
    std::string NowPlayable;

    engine::PlayableGraph _graph;
    engine::AnimationMixerPlayable _mix;
    engine::Ref<engine::Animator> _animator;
    std::map<std::string, int> _playableNameDic;
    std::map<int, engine::Playable> _playableDic;
    int _nowPlayIndex = -1;

    void Init();
    void PlayController(const std::shared_ptr<engine::AnimatorController>& controller);
    void PlayClip(const std::shared_ptr<engine::AnimationClip>& clip);
    bool PlayName(const std::string& name);
    bool PlayIndex(int slot);
    void AddPlayable(const std::string& name, engine::Playable playable);
    void AddControllerPlayable(const std::shared_ptr<engine::AnimatorController>& controller);
    void AddClipPlayable(const std::shared_ptr<engine::AnimationClip>& clip);
    bool IsPlayableValid(int slot);
    void RemovePlayable(const std::string& name);
    void RemovePlayable(int slot);
    void RemoveDic(int slot);
    void UpdateString();

    void TestSetController() { PlayController(TestController); }
    void TestSetClip() { PlayClip(TestClip); }
    void TestPlayIndex() { PlayIndex(TestIndex); }
    void TestRemoveIndex() { RemovePlayable(TestIndex); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace vorn
