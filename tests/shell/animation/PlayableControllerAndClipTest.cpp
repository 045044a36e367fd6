// PlayableControllerAndClip: slots on one mixer, one of them connected and playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AnimationClips.h"
#include "engine/animation/PlayableOutput.h"
#include "engine/app/Player.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "shell/animation/PlayableControllerAndClip.h"

namespace {

using vorn::PlayableControllerAndClip;
using vorn::test::Clip;
using vorn::test::Linear;

// Exercises a component that keeps clips and controllers in the slots of one mixer and plays one
// slot at a time. Moving makes clips that differ in their speed along x, so the hero's position
// tells which one is playing and how far it has got. The fixture puts the component on a hero and
// collects logged errors. The tests switch slots by clip, index, name or controller, then look at
// the dictionaries, the mixer's connections and the Playables text, or run quarter-second frames.
std::shared_ptr<engine::AnimationClip> Moving(const std::string& name, float speed) {
    auto clip = Clip(name, true);
    clip->SetCurve("", "Transform", "localPosition.x", Linear({{0, 0}, {1, speed}}));
    return clip;
}

class PlayableControllerAndClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetConsoleQuiet(true);
        sub_ = engine::Debug::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        // Ends the subscription while errors still exists, since the callback writes to it through
        // this.
        sub_ = {};
        engine::Debug::SetConsoleQuiet(false);
    }
    // Members are initialised in this order: the player exists before the hero is created, and pc
    // needs the hero.
    engine::Player player{vorn::test::QuarterSecondFrames()};
    engine::GameObject* hero = engine::GameObject::Create("hero");
    PlayableControllerAndClip* pc = hero->AddComponent<PlayableControllerAndClip>();
    std::shared_ptr<engine::AnimationClip> idle = Moving("idle", 1);
    std::shared_ptr<engine::AnimationClip> run = Moving("run", 10);
    std::vector<std::string> errors;

private:
    engine::LogSubscription sub_;
};

TEST_F(PlayableControllerAndClipTest, BuildsItsGraphOnCreation) {
    EXPECT_TRUE(pc->_graph.IsValid());
    EXPECT_EQ(pc->_graph.GetEditorName(), "hero");
    EXPECT_EQ(pc->_graph.GetOutput(0).GetEditorName(), "Animation");
    EXPECT_EQ(pc->_mix.GetInputCount(), 0);
    EXPECT_TRUE(pc->_graph.IsPlaying());
    EXPECT_EQ(pc->_nowPlayIndex, -1);
    EXPECT_EQ(pc->TestIndex, -1);
    // A copy of the handle, because pc can't be read once it has been destroyed.
    const engine::PlayableGraph graph = pc->_graph;
    engine::Object::DestroyImmediate(pc);
    EXPECT_FALSE(graph.IsValid());
}

TEST_F(PlayableControllerAndClipTest, PlayingTheSameClipTwiceAddsOneSlot) {
    pc->PlayClip(idle);
    pc->PlayClip(run);
    // Finds idle in slot 0 again, so the slot count stays at 2 and the connection moves back from
    // slot 1.
    pc->PlayClip(idle);
    EXPECT_EQ(pc->_mix.GetInputCount(), 2);
    EXPECT_EQ(pc->Playables, "{0,idle}{1,run}");
    EXPECT_EQ(pc->NowPlayable, "0");
    EXPECT_FALSE(pc->_mix.GetInput(0).IsNull());
    EXPECT_TRUE(pc->_mix.GetInput(1).IsNull()) << "only the playing slot is connected";
}

TEST_F(PlayableControllerAndClipTest, SwitchesAtOnceFrameByFrame) {
    struct Row {
        const char* play;
        float x;  // after the frame
    };
    // A disconnected slot is not advanced: each clip goes on from where it was left.
    const std::vector<Row> rows{{"idle", 0.25f}, {"idle", 0.5f}, {"run", 2.5f}, {"run", 5}, {"idle", 0.75f}};
    // Idle gains 0.25 a frame and run 2.5, and a switch shows the full value in its first frame,
    // without a blend. In the last row idle goes on from 0.5 to 0.75, so the two run frames did
    // not count for it.
    for (size_t i = 0; i < rows.size(); ++i) {
        // Wrapping one side in std::string compares the characters and not the two pointers.
        pc->PlayClip(rows[i].play == std::string("idle") ? idle : run);
        player.RunFrame();
        EXPECT_NEAR(hero->transform()->localPosition().x, rows[i].x, 1e-4) << "frame " << i + 1;
    }
}

TEST_F(PlayableControllerAndClipTest, ARemovedSlotIsReusedAndThePlayingOneIsKept) {
    pc->PlayClip(idle);
    pc->PlayClip(run);
    // Kept so that the node can still be asked after its slot has left the dictionary.
    const engine::Playable idleNode = pc->_playableDic.at(0);
    // Slot 1 is playing, so the call logs an error and leaves the slot in place.
    pc->RemovePlayable(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "不能移除正在播放的Playable");
    EXPECT_EQ(pc->_playableDic.count(1), 1u);

    pc->RemovePlayable("idle");
    EXPECT_FALSE(idleNode.IsValid());
    EXPECT_EQ(pc->Playables, "{1,run}");
    pc->RemovePlayable("nobody");
    // Takes the free slot 0 before adding a new one, and playing it disconnects run in slot 1.
    pc->PlayClip(Moving("walk", 2));
    EXPECT_EQ(pc->_mix.GetInputCount(), 2) << "slot 0 reused";
    EXPECT_EQ(pc->Playables, "{0,walk}{1,run}");
    EXPECT_EQ(pc->_nowPlayIndex, 0);
    EXPECT_TRUE(pc->_mix.GetInput(1).IsNull());
}

TEST_F(PlayableControllerAndClipTest, PlayIndexOfThePlayingSlotLeavesTheMixerAlone) {
    pc->PlayClip(idle);
    // An unusual weight as a marker: it would show if playing the current slot again rewrote its
    // weight.
    pc->_mix.SetInputWeight(0, 0.25f);
    EXPECT_TRUE(pc->PlayIndex(0));
    EXPECT_FLOAT_EQ(pc->_mix.GetInputWeight(0), 0.25f);
    EXPECT_FALSE(pc->PlayIndex(7));
    EXPECT_FALSE(pc->PlayName("fly"));
}

TEST_F(PlayableControllerAndClipTest, ASlotWhoseNodeWasDestroyedIsForgotten) {
    pc->PlayClip(idle);
    pc->PlayClip(run);
    // Destroys the node without telling the component, so both dictionaries still list it. The
    // next PlayIndex finds it invalid, drops both entries and returns false, while slot 1 keeps
    // playing. IsPlayableValid cleans up in the same way.
    pc->_playableDic.at(0).Destroy();
    EXPECT_FALSE(pc->PlayIndex(0));
    EXPECT_EQ(pc->_playableDic.count(0), 0u);
    EXPECT_EQ(pc->_playableNameDic.count("idle"), 0u);
    EXPECT_EQ(pc->NowPlayable, "1");
    pc->_playableDic.at(1).Destroy();
    EXPECT_FALSE(pc->IsPlayableValid(1));
    EXPECT_TRUE(pc->_playableDic.empty());
}

TEST_F(PlayableControllerAndClipTest, PlaysControllersByTheirName) {
    auto controller = std::make_shared<engine::AnimatorController>("hero_ctrl");
    engine::AnimatorControllerLayer layer;
    layer.states.push_back({"run", run, 1});
    controller->layers().push_back(layer);
    pc->TestController = controller;
    pc->TestSetController();
    pc->TestClip = idle;
    pc->TestSetClip();
    // The controller already holds slot 0 under its name, so no third slot is added.
    pc->PlayController(controller);
    EXPECT_EQ(pc->Playables, "{0,hero_ctrl}{1,idle}");
    EXPECT_EQ(pc->NowPlayable, "0");
    player.RunFrame();
    EXPECT_NEAR(hero->transform()->localPosition().x, 2.5f, 1e-4);
    // Playing has to move to slot 1 first, because the playing slot can't be removed.
    pc->TestIndex = 1;
    pc->TestPlayIndex();
    pc->TestIndex = 0;
    pc->TestRemoveIndex();
    EXPECT_EQ(pc->Playables, "{1,idle}");
}

}  // namespace
