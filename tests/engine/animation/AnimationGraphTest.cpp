// The animation graph: handles, links, node time on the game clock, and the poses that weights, layers and
// masks give, frame by frame on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "support/AnimationClips.h"
#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AvatarMask.h"
#include "engine/animation/PlayableOutput.h"
#include "engine/app/Player.h"
#include "engine/core/Time.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

using namespace engine;
using vorn::test::Clip;
using vorn::test::Linear;

namespace {

// A component with animatable number fields.
struct Glow : Behaviour {
    // A curve must change this from 0.5, so a value near 2 in the test cannot be the field's own
    // start value.
    float intensity = 0.5f;
    Color tint{1, 1, 1, 1};
};
// Curves reach these fields by the names registered here: "intensity" directly, and tint by
// component through "m_Tint.a".
VORN_COMPONENT(Glow, engine::Field("intensity", &Glow::intensity), engine::Field("tint", &Glow::tint))

class AnimationGraph : public ::testing::Test {
protected:
    // Each RunFrame moves the virtual clock by 0.25 s, so clip time at speed 1 is 0.25 × frames
    // run. The expected values in the tests below are worked out from that step.
    Player player{vorn::test::QuarterSecondFrames()};
    GameObject* hero = GameObject::Create("hero");
    Animator* animator = hero->AddComponent<Animator>();
    PlayableGraph graph = PlayableGraph::Create("hero");
    // The one link between the graph and the hero: a test builds its nodes, makes one the source
    // of this output, and the poses land on the animator's object.
    AnimationPlayableOutput output = AnimationPlayableOutput::Create(graph, "Animation", animator);

    // The time scale is global and one test sets it to 0; without this reset the game clock would
    // stand still in the tests that run after it.
    ~AnimationGraph() override { Time::timeScale(1); }

    // Walks the path one name at a time below the hero, reusing children that exist and creating
    // the others, so "Hips/Spine/Head" followed by "Hips/LegL" gives one Hips with two branches.
    // Returns the last transform of the path.
    Transform* Bone(const char* path) {
        Transform* parent = hero->transform();
        std::string p = path;
        size_t start = 0;
        while (true) {
            const size_t slash = p.find('/', start);
            // With no further slash the count is npos, which takes the rest of the string.
            // "Hips/LegL" gives "Hips" from 0 to the slash at 4, then "LegL" from 5.
            const std::string name = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Transform* child = parent->Find(name);
            if (!child) child = GameObject::Create(name, parent)->transform();
            parent = child;
            if (slash == std::string::npos) return parent;
            start = slash + 1;
        }
    }
};

TEST_F(AnimationGraph, HandlesOfDestroyedNodesGraphsAndOutputsReadInvalid) {
    auto clip = AnimationClipPlayable::Create(graph, Clip("idle"));
    ASSERT_TRUE(clip.IsValid());
    EXPECT_TRUE(Playable().IsNull());
    EXPECT_FALSE(Playable().IsValid());
    // Kept as an untyped handle, so the test can still ask about the node after it was destroyed
    // through the other handle.
    const Playable copy = clip;
    clip.Destroy();
    EXPECT_FALSE(copy.IsValid());
    // Null and invalid differ: a default-made handle is both, while one whose node is gone is
    // invalid but still not null.
    EXPECT_FALSE(copy.IsNull());
    // The slot is reused by the next node; the old handle stays invalid.
    auto mixer = AnimationMixerPlayable::Create(graph, 1);
    EXPECT_EQ(mixer.index(), copy.index());
    EXPECT_FALSE(copy.IsValid());
    // The old handle shares its index with the living mixer, so it must read as 0 and not give the
    // time of the node that now holds the slot.
    EXPECT_EQ(copy.GetTime(), 0.0);
    EXPECT_EQ(AnimationClipPlayable(mixer).IsNull(), true) << "a typed handle of another kind is null";

    // Destroying the graph takes its nodes and outputs along, so the handles to them turn invalid
    // without being destroyed one by one.
    graph.Destroy();
    EXPECT_FALSE(graph.IsValid());
    EXPECT_FALSE(mixer.IsValid());
    EXPECT_FALSE(output.IsOutputValid());
    EXPECT_EQ(output.GetTarget(), nullptr);
    EXPECT_FALSE(AnimationClipPlayable::Create(graph, Clip("x")).IsValid()) << "no nodes in a destroyed graph";
}

TEST_F(AnimationGraph, ConnectRefusesTakenPortsOtherGraphsAndCycles) {
    auto a = AnimationMixerPlayable::Create(graph, 1);
    auto b = AnimationMixerPlayable::Create(graph, 1);
    auto c = AnimationMixerPlayable::Create(graph, 2);
    PlayableGraph other = PlayableGraph::Create();
    auto foreign = AnimationMixerPlayable::Create(other, 0);
    // This link sets up the refusals below. Each of them breaks a single rule and uses ports that
    // are otherwise free, so a refusal can only come from the rule under test.
    EXPECT_TRUE(graph.Connect(a, 0, b, 0));
    EXPECT_FALSE(graph.Connect(a, 0, c, 0)) << "a's only output port is taken";
    EXPECT_FALSE(graph.Connect(c, 0, b, 0)) << "b's input port is taken";
    EXPECT_FALSE(graph.Connect(b, 0, a, 0)) << "a cycle";
    // Input 1 of c is free and foreign has no links; only the different graph stands in the way.
    EXPECT_FALSE(graph.Connect(foreign, 0, c, 1));
    // AddInput appends a port and does not fill a free one: ports 0 and 1 of c are still empty, so
    // b lands on the new port 2 and the count becomes 3.
    EXPECT_EQ(c.AddInput(b, 0, 0.5f), 2);
    EXPECT_EQ(c.GetInputCount(), 3);
    EXPECT_EQ(c.GetInput(2), b);
    EXPECT_EQ(b.GetOutput(0), c);
    EXPECT_FLOAT_EQ(c.GetInputWeight(2), 0.5f);
    // This form names the connected node instead of the port; b sits on port 2, so that port's
    // weight changes.
    c.SetInputWeight(b, 0.75f);
    EXPECT_FLOAT_EQ(c.GetInputWeight(2), 0.75f);
    // The chain is now a into b into c, which leaves c as the only node without an output link.
    // The foreign node counts in its own graph.
    EXPECT_EQ(graph.GetRootPlayableCount(), 1);
    c.DisconnectInput(2);
    EXPECT_TRUE(c.GetInput(2).IsNull());
    EXPECT_TRUE(b.GetOutput(0).IsNull());
    // The link from a into b is still there, as only the one from b into c was cut, so destroying
    // b has a neighbour to unlink.
    b.Destroy();
    EXPECT_TRUE(a.GetOutput(0).IsNull()) << "destroying a node unlinks its neighbours";
    other.Destroy();
}

// Two clips on a mixer: weights below one blend with the values the animator found (1, 2, 3).
TEST_F(AnimationGraph, MixerWeightsGiveTheBlendFrameByFrame) {
    // Set before the graph plays, so that these values are the defaults the weights fall back on.
    hero->transform()->localPosition({1, 2, 3});
    auto walk = Clip("walk");
    walk->SetCurve("", "Transform", "localPosition.x", Linear({{0, 0}, {1, 10}}));
    auto run = Clip("run");
    run->SetCurve("", "Transform", "localPosition.x", Linear({{0, 100}, {1, 100}}));
    // Only run has a y curve. The share of y it does not cover falls to the default 2: at t 0.75
    // with weight 0.25, 0.25×6 + 0.75×2 = 3.
    run->SetCurve("", "Transform", "localPosition.y", Linear({{0, 0}, {1, 8}}));
    auto mixer = AnimationMixerPlayable::Create(graph, 2);
    mixer.ConnectInput(0, AnimationClipPlayable::Create(graph, walk), 0);
    mixer.ConnectInput(1, AnimationClipPlayable::Create(graph, run), 0);
    output.SetSourcePlayable(mixer);
    graph.Play();

    struct Row {
        float walkWeight, runWeight;
        float x, y;  // after the frame (clip time = 0.25 × frame)
    };
    const std::vector<Row> rows{
        {1, 0, 2.5f, 2},                      // t 0.25: walk alone
        {0.5f, 0.5f, 52.5f, 3},               // t 0.5: 0.5×5 + 0.5×100; 0.5×2 + 0.5×4
        {0.25f, 0.25f, 27.375f, 3},           // t 0.75: half the default: 0.5×1 + 0.25×7.5 + 0.25×100
        {0, 0, 1, 2},                         // nothing weighted: the defaults
        {0, 1, 100, 8},                       // t 1.25: run held at its end
    };
    // Weights are set before the frame that uses them. Clip time also advances at weight 0: run
    // has no weight in frame 1, yet frame 2 reads it at t 0.5.
    for (size_t i = 0; i < rows.size(); ++i) {
        mixer.SetInputWeight(0, rows[i].walkWeight);
        mixer.SetInputWeight(1, rows[i].runWeight);
        player.RunFrame();
        const Vector3 p = hero->transform()->localPosition();
        EXPECT_NEAR(p.x, rows[i].x, 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(p.y, rows[i].y, 1e-4) << "frame " << i + 1;
        // Neither clip has a z curve, so the blend must leave z alone whatever the weights are.
        EXPECT_NEAR(p.z, 3, 1e-6) << "frame " << i + 1;
    }
}

TEST_F(AnimationGraph, NormalisedMixerScalesWeightsToOne) {
    auto a = Clip("a");
    a->SetCurve("", "Transform", "localPosition.x", Linear({{0, 0}, {1, 10}}));
    auto b = Clip("b");
    b->SetCurve("", "Transform", "localPosition.x", Linear({{0, 100}, {1, 100}}));
    // Starts with no ports, as AddInput makes one for each clip; the last argument turns on
    // normalising.
    auto mixer = AnimationMixerPlayable::Create(graph, 0, true);
    mixer.AddInput(AnimationClipPlayable::Create(graph, a), 0, 1);
    // The weights 1 and 3 add up to 4, so they count as 0.25 and 0.75. At t 0.25 that gives
    // 0.25×2.5 + 0.75×100 = 75.625.
    mixer.AddInput(AnimationClipPlayable::Create(graph, b), 0, 3);
    output.SetSourcePlayable(mixer);
    graph.Play();
    player.RunFrame();
    EXPECT_NEAR(hero->transform()->localPosition().x, 0.25f * 2.5f + 0.75f * 100, 1e-4);
    // Half the output's weight leaves half of what the animator had before.
    output.SetWeight(0.5f);
    player.RunFrame();
    // The other half comes from the x of 0 found before any animation, not from the 75.625 written
    // in the last frame: 0.5×76.25 = 38.125.
    EXPECT_NEAR(hero->transform()->localPosition().x, 0.5f * 0 + 0.5f * (0.25f * 5 + 0.75f * 100), 1e-4);
}

// A base layer moves head and leg; an override layer masked to the head and an additive layer on top.
TEST_F(AnimationGraph, LayersStackWithBodyPartMasksFrameByFrame) {
    Bone("Hips/Spine/Head");
    Bone("Hips/LegL");
    // A humanoid mask works on body parts, not on names, so the bones have to be mapped before it
    // can tell the head from the leg.
    animator->SetBodyPart("Hips/Spine/Head", AvatarMaskBodyPart::Head);
    animator->SetBodyPart("Hips/LegL", AvatarMaskBodyPart::LeftLeg);
    // Looping matters in frame 4: at t 1.0 this clip is back at its start and gives 0, while the
    // nod, which does not loop, holds its end value.
    auto base = Clip("base", true);
    base->SetCurve("Hips/Spine/Head", "Transform", "localPosition.y", Linear({{0, 0}, {1, 10}}));
    base->SetCurve("Hips/LegL", "Transform", "localPosition.y", Linear({{0, 0}, {1, 10}}));
    auto upper = Clip("upper", true);
    upper->SetCurve("Hips/Spine/Head", "Transform", "localPosition.y", Linear({{0, 100}, {1, 100}}));
    // The leg gets the same strong curve as the head, so a leg that stays on the base values shows
    // that the mask works and not that a curve is absent.
    upper->SetCurve("Hips/LegL", "Transform", "localPosition.y", Linear({{0, 100}, {1, 100}}));
    auto nod = Clip("nod");
    nod->SetCurve("Hips/Spine/Head", "Transform", "localPosition.z", Linear({{0, 0}, {1, 4}}));

    auto layers = AnimationLayerMixerPlayable::Create(graph, 3);
    layers.ConnectInput(0, AnimationClipPlayable::Create(graph, base), 0, 1);
    layers.ConnectInput(1, AnimationClipPlayable::Create(graph, upper), 0);
    layers.ConnectInput(2, AnimationClipPlayable::Create(graph, nod), 0);
    AvatarMask headOnly;
    // LastBodyPart is an exclusive bound. Every part is switched off first and the head then
    // switched on again, which leaves the head as the only active part.
    for (int p = 0; p < static_cast<int>(AvatarMaskBodyPart::LastBodyPart); ++p)
        headOnly.SetHumanoidBodyPartActive(static_cast<AvatarMaskBodyPart>(p), false);
    headOnly.SetHumanoidBodyPartActive(AvatarMaskBodyPart::Head, true);
    layers.SetLayerMaskFromAvatarMask(1, headOnly);
    // An additive layer puts its weighted value on top of the result below it and does not pull
    // that result towards its own.
    layers.SetLayerAdditive(2, true);
    EXPECT_TRUE(layers.IsLayerAdditive(2));
    EXPECT_FALSE(layers.IsLayerAdditive(1));
    output.SetSourcePlayable(layers);
    graph.Play();

    Transform* head = hero->transform()->Find("Hips/Spine/Head");
    Transform* leg = hero->transform()->Find("Hips/LegL");
    // An override layer moves the value below it by its weight towards its own: head y in frame 1
    // is 2.5 + 0.5×(100 − 2.5) = 51.25. The masked leg follows the base alone.
    struct Row {
        float upperWeight, nodWeight;
        float headY, legY, headZ;
    };
    const std::vector<Row> rows{
        {0.5f, 0, 51.25f, 2.5f, 0},  // t 0.25: head half way to the upper layer, leg masked out
        {1, 0, 100, 5, 0},           // t 0.5
        {0, 1, 7.5f, 7.5f, 3},       // t 0.75: the nod adds its z
        {0, 0.5f, 0, 0, 2},          // t 1.0: base loops to its start; half the nod's end
        {0, 0, 2.5f, 2.5f, 0},       // t 1.25
    };
    // The same graph runs through all rows, so a row also shows that nothing stays behind from the
    // one before: z returns to 0 in frame 5, once the nod's weight is 0.
    for (size_t i = 0; i < rows.size(); ++i) {
        layers.SetInputWeight(1, rows[i].upperWeight);
        layers.SetInputWeight(2, rows[i].nodWeight);
        player.RunFrame();
        EXPECT_NEAR(head->localPosition().y, rows[i].headY, 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(leg->localPosition().y, rows[i].legY, 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(head->localPosition().z, rows[i].headZ, 1e-4) << "frame " << i + 1;
    }
}

TEST_F(AnimationGraph, MaskByTransformPathAndUnmappedBonesCountAsBody) {
    Bone("Hips/Arm");
    Bone("Hips/Tail");
    auto base = Clip("base");
    auto upper = Clip("upper");
    for (const char* bone : {"Hips/Arm", "Hips/Tail"}) {
        // Flat curves make the result independent of time: a bone reads 5 when the upper layer
        // reaches it and 1 when only the base does.
        upper->SetCurve(bone, "Transform", "localPosition.x", Linear({{0, 5}, {1, 5}}));
        base->SetCurve(bone, "Transform", "localPosition.x", Linear({{0, 1}, {1, 1}}));
    }
    auto layers = AnimationLayerMixerPlayable::Create(graph, 2);
    layers.ConnectInput(0, AnimationClipPlayable::Create(graph, base), 0, 1);
    layers.ConnectInput(1, AnimationClipPlayable::Create(graph, upper), 0, 1);
    AvatarMask armOnly;
    armOnly.AddTransformPath("Hips/Arm");
    // Listed but inactive: the upper layer has full weight and a curve for the tail, yet the tail
    // must stay at the base value 1.
    armOnly.AddTransformPath("Hips/Tail", false);
    layers.SetLayerMaskFromAvatarMask(1, armOnly);
    output.SetSourcePlayable(layers);
    graph.Play();
    player.RunFrame();
    EXPECT_FLOAT_EQ(hero->transform()->Find("Hips/Arm")->localPosition().x, 5);
    EXPECT_FLOAT_EQ(hero->transform()->Find("Hips/Tail")->localPosition().x, 1);

    // With the body switched off, the path alone no longer lets the unmapped arm through.
    armOnly.SetHumanoidBodyPartActive(AvatarMaskBodyPart::Body, false);
    // The mask is given to the layer again after the edit, so the test does not depend on when the
    // layer reads it.
    layers.SetLayerMaskFromAvatarMask(1, armOnly);
    player.RunFrame();
    EXPECT_FLOAT_EQ(hero->transform()->Find("Hips/Arm")->localPosition().x, 1);
}

TEST_F(AnimationGraph, RotationsBlendTheShortWayAndAddByAngle) {
    // A quaternion holds the sine and cosine of half the angle, so a 90 degree turn about y needs
    // those of 45 degrees.
    const float s45 = std::sin(0.25f * 3.14159265f), c45 = std::cos(0.25f * 3.14159265f);
    auto still = Clip("still");
    auto turned = Clip("turned");
    const float identity[4] = {0, 0, 0, 1};
    // −q is the same rotation as q: the blend must not cancel it out.
    const float quarterTurn[4] = {0, -s45, 0, -c45};
    // The order must match the two arrays above: x, y, z, then w.
    const char* names[4] = {"localRotation.x", "localRotation.y", "localRotation.z", "localRotation.w"};
    for (int i = 0; i < 4; ++i) {
        still->SetCurve("", "Transform", names[i], Linear({{0, identity[i]}, {1, identity[i]}}));
        turned->SetCurve("", "Transform", names[i], Linear({{0, quarterTurn[i]}, {1, quarterTurn[i]}}));
    }
    auto mixer = AnimationMixerPlayable::Create(graph, 2);
    mixer.ConnectInput(0, AnimationClipPlayable::Create(graph, still), 0, 0.5f);
    mixer.ConnectInput(1, AnimationClipPlayable::Create(graph, turned), 0, 0.5f);
    output.SetSourcePlayable(mixer);
    graph.Play();
    player.RunFrame();
    // Equal weights between 0 and 90 degrees give 45. Adding the two as they stand would give y
    // −0.354 and w 0.146, which is a turn of 225 degrees.
    EXPECT_NEAR(hero->transform()->localEulerAngles().y, 45, 1e-3);

    // An additive layer of half the quarter turn on a base turned 30 degrees: 30 + 45.
    const float s15 = std::sin(15 * 3.14159265f / 180), c15 = std::cos(15 * 3.14159265f / 180);
    auto base = Clip("base");
    // x and z have no curves here and keep the object's own value, which is 0 for a turn about y
    // alone.
    base->SetCurve("", "Transform", "localRotation.y", Linear({{0, s15}, {1, s15}}));
    base->SetCurve("", "Transform", "localRotation.w", Linear({{0, c15}, {1, c15}}));
    auto layers = AnimationLayerMixerPlayable::Create(graph, 2);
    layers.ConnectInput(0, AnimationClipPlayable::Create(graph, base), 0, 1);
    // The turned clip is used again with its negated quaternion, so the additive path also has to
    // take the short way: half of 90 degrees, not half of −270.
    layers.ConnectInput(1, AnimationClipPlayable::Create(graph, turned), 0, 0.5f);
    layers.SetLayerAdditive(1, true);
    // The source is swapped while the graph is playing; the next frame already takes its pose from
    // the layers and no longer from the mixer.
    output.SetSourcePlayable(layers);
    player.RunFrame();
    EXPECT_NEAR(hero->transform()->localEulerAngles().y, 75, 1e-3);
}

TEST_F(AnimationGraph, NodeTimeFollowsSpeedPauseDelayAndDuration) {
    auto fast = AnimationClipPlayable::Create(graph, Clip("fast"));
    auto delayed = AnimationClipPlayable::Create(graph, Clip("delayed"));
    auto limited = AnimationClipPlayable::Create(graph, Clip("limited"));
    auto mixer = AnimationMixerPlayable::Create(graph, 0);
    mixer.AddInput(fast, 0, 1);
    // Weight 0 keeps a clip out of the pose but does not stop its time, so all three nodes can be
    // followed in one graph.
    mixer.AddInput(delayed, 0, 0);
    mixer.AddInput(limited, 0, 0);
    output.SetSourcePlayable(mixer);
    fast.SetSpeed(2);
    delayed.SetDelay(0.5);
    limited.SetDuration(0.5);
    graph.Play();

    struct Row {
        double fast, delayed, limited;
        bool delayedFlag, limitedDone;
    };
    // One frame is 0.25 s. Speed 2 turns it into 0.5. The delay of 0.5 uses up two frames, so the
    // flag clears in frame 2 while the time first moves in frame 3. Reaching the duration only
    // marks a node as done; its time runs on to 0.75.
    const std::vector<Row> rows{
        {0.5, 0, 0.25, true, false},
        {1.0, 0, 0.5, false, true},
        {1.5, 0.25, 0.75, false, true},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        player.RunFrame();
        EXPECT_DOUBLE_EQ(fast.GetTime(), rows[i].fast) << "frame " << i + 1;
        EXPECT_DOUBLE_EQ(delayed.GetTime(), rows[i].delayed) << "frame " << i + 1;
        EXPECT_DOUBLE_EQ(limited.GetTime(), rows[i].limited) << "frame " << i + 1;
        EXPECT_EQ(delayed.IsDelayed(), rows[i].delayedFlag) << "frame " << i + 1;
        EXPECT_EQ(limited.IsDone(), rows[i].limitedDone) << "frame " << i + 1;
    }
    // The time of the frame before: 1.0 in frame 2, then 1.5 in frame 3.
    EXPECT_DOUBLE_EQ(fast.GetPreviousTime(), 1.0);

    mixer.Pause();
    player.RunFrame();
    EXPECT_DOUBLE_EQ(fast.GetTime(), 1.5) << "a paused node holds its inputs too";
    EXPECT_EQ(mixer.GetPlayState(), PlayState::Paused);
    mixer.Play();
    // Has to be on before SetTime for the new time to reach the inputs. The clip then reads 0.25
    // at once, without a frame in between.
    mixer.SetPropagateSetTime(true);
    mixer.SetTime(0.25);
    EXPECT_DOUBLE_EQ(fast.GetTime(), 0.25);
    graph.Stop();
    player.RunFrame();
    EXPECT_DOUBLE_EQ(fast.GetTime(), 0.25) << "a stopped graph holds";
}

TEST_F(AnimationGraph, UpdateModesPickTheirClock) {
    auto scaled = AnimationClipPlayable::Create(graph, Clip("scaled"));
    output.SetSourcePlayable(scaled);
    graph.Play();
    // All three graphs drive the same animator, so what differs between them is the clock and not
    // the target.
    PlayableGraph unscaledGraph = PlayableGraph::Create("u");
    unscaledGraph.SetTimeUpdateMode(DirectorUpdateMode::UnscaledGameTime);
    auto unscaled = AnimationClipPlayable::Create(unscaledGraph, Clip("unscaled"));
    AnimationPlayableOutput::Create(unscaledGraph, "u", animator).SetSourcePlayable(unscaled);
    unscaledGraph.Play();
    PlayableGraph manualGraph = PlayableGraph::Create("m");
    manualGraph.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    auto manual = AnimationClipPlayable::Create(manualGraph, Clip("manual"));
    AnimationPlayableOutput::Create(manualGraph, "m", animator).SetSourcePlayable(manual);
    manualGraph.Play();

    // Scale 0 stops game time only: the frame gives the scaled graph 0 s and the unscaled one its
    // full 0.25 s. The manual graph takes no time from frames and moves only by the 0.5 passed to
    // Evaluate.
    Time::timeScale(0);
    player.RunFrame();
    EXPECT_DOUBLE_EQ(scaled.GetTime(), 0);
    EXPECT_DOUBLE_EQ(unscaled.GetTime(), 0.25);
    EXPECT_DOUBLE_EQ(manual.GetTime(), 0);
    manualGraph.Evaluate(0.5f);
    EXPECT_DOUBLE_EQ(manual.GetTime(), 0.5);
}

TEST_F(AnimationGraph, FloatFieldsOfComponentsAreAnimated) {
    Transform* lamp = Bone("Lamp");
    auto* glow = lamp->gameObject()->AddComponent<Glow>();
    auto clip = Clip("pulse");
    clip->SetCurve("Lamp", "Glow", "intensity", Linear({{0, 0}, {1, 4}}));
    clip->SetCurve("Lamp", "Glow", "m_Tint.a", Linear({{0, 1}, {1, 0}}));
    // This property and the "Nowhere" path below match nothing. They must be passed over without
    // keeping the clip's other curves from working.
    clip->SetCurve("Lamp", "Glow", "missing", Linear({{0, 1}, {1, 0}}));
    clip->SetCurve("Lamp", "Transform", "localPosition.y", Linear({{0, 1}, {1, 0}}));
    clip->SetCurve("Nowhere", "Transform", "localPosition.x", Linear({{0, 1}, {1, 0}}));
    output.SetSourcePlayable(AnimationClipPlayable::Create(graph, clip));
    graph.Play();
    // Two frames bring the clip to t 0.5, half way along each curve: intensity 2 and alpha 0.5.
    // Red has no curve and keeps its 1.
    player.RunFrames(2);
    EXPECT_NEAR(glow->intensity, 2, 1e-5);
    EXPECT_NEAR(glow->tint.a, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(glow->tint.r, 1);

    // Destroyed at once, while the playing graph is still bound to the lamp and its Glow, so the
    // next evaluations meet targets that are gone.
    Object::DestroyImmediate(lamp->gameObject());
    player.RunFrames(2);  // a destroyed bone and component are skipped (the sanitizer would see a write)
}

TEST_F(AnimationGraph, AnimatorPlaysItsControllerAndStatesByName) {
    auto idle = Clip("idle", true);
    idle->SetCurve("", "Transform", "localPosition.x", Linear({{0, 0}, {1, 1}}));
    auto run = Clip("run", true);
    run->SetCurve("", "Transform", "localPosition.x", Linear({{0, 10}, {1, 20}}));
    auto controller = std::make_shared<AnimatorController>("hero");
    AnimatorControllerLayer layer;
    layer.name = "Base";
    // A state is given as name, clip and speed. The layer names no default state, and the first
    // one in the list is what plays.
    layer.states.push_back({"idle", idle, 1});
    layer.states.push_back({"run", run, 2});
    controller->layers().push_back(layer);

    GameObject* other = GameObject::Create("other");
    auto* own = other->AddComponent<Animator>();
    // Setting the controller is enough to build and start the animator's own graph; no Play call
    // is needed for idle to reach 0.25 in the first frame.
    own->runtimeAnimatorController(controller);
    ASSERT_TRUE(own->playableGraph().IsValid());
    player.RunFrame();
    EXPECT_NEAR(other->transform()->localPosition().x, 0.25f, 1e-5);
    EXPECT_TRUE(own->Play("run"));
    // An unknown name is reported and changes nothing: the next frame still shows run.
    EXPECT_FALSE(own->Play("fly"));
    player.RunFrame();
    // Play starts the state from 0, so one frame at speed 2 brings it to t 0.5: 10 + 0.5×10 = 15.
    EXPECT_NEAR(other->transform()->localPosition().x, 15, 1e-5) << "run at speed 2 from its start";
    // Switching the object off tears down the graph that the animator built for its controller.
    other->SetActive(false);
    EXPECT_FALSE(own->playableGraph().IsValid());
}

TEST_F(AnimationGraph, NotificationsReachReceiversAfterTheOutputsEvaluation) {
    struct Note : INotification {
        std::string_view id() const override { return "step"; }
    };
    struct Receiver : INotificationReceiver {
        std::vector<std::string> seen;
        // Records the id and, where there is a context object, its name after a colon, so one
        // string checks both: "step:hero".
        void OnNotify(Playable, const INotification& n, Object* context) override {
            seen.push_back(std::string(n.id()) + (context ? ":" + context->name() : ""));
        }
    };
    auto receiver = std::make_shared<Receiver>();
    output.AddNotificationReceiver(receiver);
    // Added twice on purpose: it is held once, and so the single notification below arrives once.
    output.AddNotificationReceiver(receiver);
    EXPECT_EQ(output.GetNotificationReceivers().size(), 1u);
    auto clip = AnimationClipPlayable::Create(graph, Clip("c"));
    output.SetSourcePlayable(clip);
    graph.Play();
    output.PushNotification(clip, std::make_shared<Note>(), hero);
    // Pushing only queues the notification; the receiver hears of it when the frame evaluates the
    // output.
    EXPECT_TRUE(receiver->seen.empty());
    player.RunFrame();
    EXPECT_EQ(receiver->seen, std::vector<std::string>{"step:hero"});
    output.RemoveNotificationReceiver(receiver);
    output.PushNotification(clip, std::make_shared<Note>());
    player.RunFrame();
    // The second notification is pushed after the receiver was removed, so the list keeps its one
    // entry.
    EXPECT_EQ(receiver->seen.size(), 1u);
}

TEST_F(AnimationGraph, EvaluatingABuiltGraphAllocatesNothing) {
    Bone("Hips/Spine/Head");
    auto a = Clip("a", true);
    auto b = Clip("b", true);
    a->SetCurve("Hips/Spine/Head", "Transform", "localRotation.y", Linear({{0, 0}, {1, 0.5f}}));
    a->SetCurve("Hips", "Transform", "localPosition.x", Linear({{0, 0}, {1, 1}}));
    b->SetCurve("Hips/Spine", "Transform", "localScale.z", Linear({{0, 1}, {1, 2}}));
    // Normalising, layers, a mask, and curves for rotation, position and scale are all part of
    // this graph, so the count covers each of those ways through the evaluation.
    auto mixer = AnimationMixerPlayable::Create(graph, 2, true);
    mixer.ConnectInput(0, AnimationClipPlayable::Create(graph, a), 0, 0.3f);
    mixer.ConnectInput(1, AnimationClipPlayable::Create(graph, b), 0, 0.6f);
    auto layers = AnimationLayerMixerPlayable::Create(graph, 2);
    layers.ConnectInput(0, mixer, 0, 1);
    layers.ConnectInput(1, AnimationClipPlayable::Create(graph, b), 0, 0.5f);
    AvatarMask mask;
    mask.AddTransformPath("Hips/Spine");
    layers.SetLayerMaskFromAvatarMask(1, mask);
    output.SetSourcePlayable(layers);
    graph.Play();
    PlayableGraph::UpdateAll(0.1, 0.1);  // binds
    // Read after the first update, because binding may allocate; only the steady state has to be
    // free of allocations.
    const auto before = vorn::test::AllocationCount();
    // UpdateAll is called directly, so the other work of a player frame does not enter the count.
    // Sixty steps make one second, which takes the looping clips past their end.
    for (int i = 0; i < 60; ++i) PlayableGraph::UpdateAll(1.0 / 60, 1.0 / 60);
    // The counter covers the whole program and is never reset here, so only the difference says
    // something.
    EXPECT_EQ(vorn::test::AllocationCount() - before, 0u);
}

}  // namespace
