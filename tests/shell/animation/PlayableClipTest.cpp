// PlayableClip: its graph lives while the object is enabled, and the clip starts over or continues.
#include <gtest/gtest.h>

#include <vector>

#include "support/AnimationClips.h"
#include "engine/animation/Animator.h"
#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "shell/animation/PlayableClip.h"

namespace {

using vorn::PlayableClip;

class PlayableClipTest : public ::testing::Test {
protected:
    engine::Player player{vorn::test::QuarterSecondFrames()};

    // As a template builds it: fields set while the object is inactive, then activated.
    PlayableClip* Make(bool resetTimeOnEnable) {
        auto* go = engine::GameObject::Create("door");
        go->SetActive(false);
        auto* pc = go->AddComponent<PlayableClip>();
        auto clip = vorn::test::Clip("open", true);
        clip->SetCurve("", "Transform", "localPosition.x", vorn::test::Linear({{0, 0}, {4, 40}}));
        pc->Clip = clip;
        pc->ResetTimeOnEnable = resetTimeOnEnable;
        go->SetActive(true);
        return pc;
    }
};

TEST_F(PlayableClipTest, DisableAndEnableRestartsOrContinuesTheClip) {
    struct Step {
        bool active;  // the object's state during the frame
        float x;      // after the frame
    };
    // 0.25 s a frame, x = 10 per second of clip time.
    const std::vector<Step> steps{{true, 2.5f}, {true, 5}, {false, 5}, {false, 5}, {true, 7.5f}, {true, 10}};
    for (bool reset : {false, true}) {
        PlayableClip* pc = Make(reset);
        auto* go = pc->gameObject();
        for (size_t i = 0; i < steps.size(); ++i) {
            if (go->activeSelf() != steps[i].active) go->SetActive(steps[i].active);
            player.RunFrame();
            // Starting over, the frame after the enable shows 0.25 s of clip again.
            const float expected = reset && i >= 4 ? 2.5f * static_cast<float>(i - 3) : steps[i].x;
            EXPECT_NEAR(go->transform()->localPosition().x, expected, 1e-4) << "reset " << reset << " frame " << i + 1;
        }
        EXPECT_DOUBLE_EQ(pc->_lastTime, 0.5);
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(PlayableClipTest, TakesTheAnimatorAndHoldsNoGraphWhileDisabled) {
    PlayableClip* pc = Make(true);
    ASSERT_NE(pc->_animator.get(), nullptr);
    EXPECT_EQ(pc->GetComponent<engine::Animator>(), pc->_animator.get());
    EXPECT_TRUE(pc->_init);
    EXPECT_EQ(pc->_graph.GetEditorName(), "door");
    const engine::PlayableGraph graph = pc->_graph;
    pc->gameObject()->SetActive(false);
    EXPECT_FALSE(graph.IsValid());
    EXPECT_FALSE(pc->_init);

    std::vector<std::shared_ptr<engine::AnimationClip>> clips{nullptr, nullptr};
    pc->GetAnimationClips(clips);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], pc->Clip);
    pc->Clip = nullptr;
    pc->GetAnimationClips(clips);
    EXPECT_TRUE(clips.empty());
    pc->gameObject()->SetActive(true);
    EXPECT_FALSE(pc->_init) << "nothing to play without a clip";
}

TEST_F(PlayableClipTest, KeepsAnAnimatorTheObjectAlreadyHas) {
    auto* go = engine::GameObject::Create("npc");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* pc = go->AddComponent<PlayableClip>();
    EXPECT_EQ(pc->_animator.get(), animator);
    EXPECT_EQ(go->GetComponents<engine::Animator>().size(), 1u);
}

}  // namespace
