// The proxies as scripts use them: a graph built and driven from Lua moves the character.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaEnv.h"
#include "shell/host/binding/LuaApi.h"
#include "support/AnimationClips.h"

namespace {

// Builds an animation graph from Lua through the proxies and checks in C++ where the hero ends up
// after each frame. The three scripts share one LuaEnv, so globals such as graph, walkNode and
// mixer carry over and the scripts must run in this order. Results come back through globals, and
// each RunFrame advances the clips by a quarter of a second.
TEST(AnimationLua, ScriptsBuildAndDriveAGraphThroughTheProxies) {
    engine::Player player(vorn::test::QuarterSecondFrames());
    auto* hero = engine::GameObject::Create("hero");
    auto* animator = hero->AddComponent<engine::Animator>();
    auto walk = vorn::test::Clip("walk", true);
    // Walk climbs from 0 to 10 in a second while wave stays at 100, so x reveals both the clip
    // time and the weights.
    walk->SetCurve("", "Transform", "localPosition.x", vorn::test::Linear({{0, 0}, {1, 10}}));
    auto wave = vorn::test::Clip("wave", true);
    wave->SetCurve("", "Transform", "localPosition.x", vorn::test::Linear({{0, 100}, {1, 100}}));

    engine::LuaEnv env;
    vorn::BindLuaApi(env);
    env.SetGlobal("animator", animator);
    env.SetGlobal("walk", walk);
    env.SetGlobal("wave", wave);
    // Both ways of adding an input return the slot they filled. The last argument is the weight,
    // so walk starts alone at 1 and wave at 0.
    ASSERT_TRUE(env.DoString(R"(
        graph = PlayableGraph.Create("hero")
        walkNode = AnimationClipPlayableProxy()
        walkNode:Create(graph, walk)
        waveNode = AnimationClipPlayableProxy()
        waveNode:Create(graph, wave)
        mixer = AnimationMixerPlayableProxy()
        mixer:Create(graph, 0, false)
        first = mixer:AddInputClipProxy(walkNode, 0, 1)
        second = mixer:AddInputClip(waveNode._clip, 0, 0)
        out = AnimationPlayableOutputProxy()
        out:Create(graph, "Animation", animator)
        out:SetSourcePlayableMix(mixer)
        graph:Play()
    )"));
    EXPECT_EQ(env.GetGlobal<int>("first"), 0);
    EXPECT_EQ(env.GetGlobal<int>("second"), 1);
    player.RunFrame();
    // 0.25 s at 10 per second gives 2.5; wave adds nothing at weight 0.
    EXPECT_NEAR(hero->transform()->localPosition().x, 2.5f, 1e-4);

    ASSERT_TRUE(env.DoString(R"(
        mixer:SetInputWeightClipProxy(walkNode, 0.5)
        mixer:SetInputWeight(1, 0.5)
        speedBefore = walkNode:GetSpeed()
        sameTarget = out:GetTarget() == animator
    )"));
    EXPECT_EQ(env.GetGlobal<bool>("sameTarget"), true);
    player.RunFrame();
    // Walk is now at 0.5 s, so x is 2.5 + 50 = 52.5.
    EXPECT_NEAR(hero->transform()->localPosition().x, 0.5f * 5 + 0.5f * 100, 1e-4);

    ASSERT_TRUE(env.DoString(R"(
        kept = walkNode._clip
        walkNode:Destroy()
        alive = walkNode:IsValid()
        copyAlive = kept:IsValid()
        layers = AnimationLayerMixerPlayableProxy()
        layers:Create(graph, 2)
        local mask = AvatarMask()
        mask:SetHumanoidBodyPartActive(AvatarMaskBodyPart.Head, false)
        layers:SetLayerMaskFromAvatarMask(1, mask)
        layers:SetLayerAdditive(1, true)
        additive = layers:IsLayerAdditive(1)
        graph:Destroy()
        outValid = out:IsOutputValid()
    )"));
    EXPECT_EQ(env.GetGlobal<bool>("alive"), false);
    // The copy taken before Destroy refers to the same node, so it turns invalid together with the
    // proxy.
    EXPECT_EQ(env.GetGlobal<bool>("copyAlive"), false);
    EXPECT_EQ(env.GetGlobal<bool>("additive"), true);
    EXPECT_EQ(env.GetGlobal<bool>("outValid"), false);
}

}  // namespace
