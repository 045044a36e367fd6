// Graying, the effect scripts and the multi-key sorter.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/Player.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ui/EffectTool.h"
#include "shell/ui/FloatingObj.h"
#include "shell/ui/GrayUtil.h"
#include "shell/ui/SortUtil.h"

namespace vorn {
namespace {

using engine::GameObject;

// Grays a panel with one graphic of its own, one on an active child and one on an inactive child.
// Gray is recognised by the shared gray material, and clickability by the raycast target flag.
TEST(GrayUtilTest, GraysActiveGraphicsAndBlocksClicksOnlyWhenAsked) {
    // Installs a material of the test's own in the shared state, so that comparing pointers is
    // enough to tell whether a graphic is gray.
    GrayUtil::state()._grayMat = std::make_shared<engine::Material>();
    const auto gray = GrayUtil::state()._grayMat;
    GameObject* panel = GameObject::Create("panel");
    auto* bg = panel->AddComponent<engine::Image>();
    auto* label = GameObject::Create("label", panel->transform())->AddComponent<engine::Text>();
    GameObject* hidden = GameObject::Create("hidden", panel->transform());
    auto* hiddenImage = hidden->AddComponent<engine::Image>();
    hidden->SetActive(false);

    struct Case {
        bool isGray, canClick;
        bool grayed, clickable;
    };
    // The rows run in order on the same objects, so the last one must undo the graying and the
    // blocked clicks of the second. It also shows that canClick counts only while graying: false
    // there still leaves the graphics clickable.
    for (const Case& c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, false, false, true}}) {
        GrayUtil::Gray(panel, c.isGray, c.canClick);
        for (engine::Graphic* g : {static_cast<engine::Graphic*>(bg), static_cast<engine::Graphic*>(label)}) {
            EXPECT_EQ(g->material() == gray, c.grayed) << c.isGray << c.canClick;
            EXPECT_EQ(g->raycastTarget(), c.clickable) << c.isGray << c.canClick;
        }
        EXPECT_NE(hiddenImage->material(), gray) << "inactive graphics are left alone";
        EXPECT_TRUE(hiddenImage->raycastTarget());
    }
    // Only the object passed in turns gray. The panel's own image was restored by the last row
    // above and must keep its default material, although its child is gray.
    GrayUtil::GrayOne(label->gameObject(), true);
    EXPECT_EQ(label->material(), gray);
    EXPECT_NE(bg->material(), gray);
    EXPECT_EQ(bg->material(), bg->defaultMaterial());
}

class EffectScriptsTest : public ::testing::Test {
protected:
    void SetUp() override { player_ = std::make_unique<engine::Player>(engine::PlayerOptions{60, true}); }
    // Rounds to the nearest frame, since a product just short of a whole number would lose a frame
    // if it were cut off. 0.4 s gives 24 frames.
    void Seconds(double s) { player_->RunFrames(static_cast<long long>(std::lround(s * 60))); }
    std::unique_ptr<engine::Player> player_;
};

TEST_F(EffectScriptsTest, EffectDelayShowsItsChildrenAfterTheDelayAndAgainOnEachEnable) {
    GameObject* fx = GameObject::Create("fx");
    fx->SetActive(false);
    GameObject* spark = GameObject::Create("spark", fx->transform());
    GameObject* smoke = GameObject::Create("smoke", fx->transform());
    auto* delay = fx->AddComponent<EffectDelay>();
    delay->delayTime = 0.5f;
    fx->SetActive(true);
    EXPECT_FALSE(spark->activeSelf());
    EXPECT_FALSE(smoke->activeSelf());
    // 24 frames lie before the delay of 30 frames, and the 12 that follow bring the total to 36,
    // just past it.
    Seconds(0.4);
    EXPECT_FALSE(spark->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(spark->activeSelf());
    EXPECT_TRUE(smoke->activeSelf());

    fx->SetActive(false);
    fx->SetActive(true);
    EXPECT_FALSE(spark->activeSelf()) << "re-enabled: hidden again";
    delay->stop();
    // Twice the delay, so a timer that was still running would have shown the children by now.
    Seconds(1);
    EXPECT_FALSE(spark->activeSelf()) << "stopped: the timer holds";
    // Counts the full delay from the start again; 0.6 s is enough to pass it.
    delay->restart();
    Seconds(0.6);
    EXPECT_TRUE(spark->activeSelf());
}

TEST_F(EffectScriptsTest, EffectDelayOfZeroShowsAtTheFirstFrame) {
    GameObject* fx = GameObject::Create("fx");
    GameObject* spark = GameObject::Create("spark", fx->transform());
    // The object is already active, so adding the component hides the child at once. The delay
    // keeps its default, and a single frame is enough to bring the child back.
    fx->AddComponent<EffectDelay>();
    EXPECT_FALSE(spark->activeSelf());
    Seconds(1.0 / 60);
    EXPECT_TRUE(spark->activeSelf());
}

TEST_F(EffectScriptsTest, EffectRotationTurnsByItsRatePerSecond) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->localEulerAngles({0, 0, 90});
    GameObject* own = GameObject::Create("own", parent->transform());
    GameObject* world = GameObject::Create("world", parent->transform());
    auto* a = own->AddComponent<EffectRotation>();
    auto* b = world->AddComponent<EffectRotation>();
    a->rotationValue = b->rotationValue = {0, 90, 0};
    b->worldSpace = true;
    Seconds(0.5);
    // 90 degrees per second for half a second give 45. The tolerance of 0.5 is smaller than the
    // 1.5 degrees turned in a frame, so one frame too many or too few would fail.
    EXPECT_NEAR(own->transform()->localEulerAngles().y, 45, 0.5);
    // The parent's 90° roll turns the children's x axis onto the world's y: a world-space spin keeps it
    // there, a spin about the own y axis keeps that axis on the world's -x.
    const engine::Vector3 right = world->transform()->rotation() * engine::Vector3{1, 0, 0};
    EXPECT_NEAR(right.y, 1, 1e-3);
    const engine::Vector3 up = own->transform()->rotation() * engine::Vector3{0, 1, 0};
    EXPECT_NEAR(up.x, -1, 1e-3);
    const engine::Vector3 fwd = world->transform()->rotation() * engine::Vector3{0, 0, 1};
    // 0.785398 is 45 degrees in radians. The parent's roll about z leaves the forward axis alone,
    // so only the spin about the world's y tilts it towards x.
    EXPECT_NEAR(fwd.x, std::sin(0.785398), 1e-2);
    a->stop();
    const float before = own->transform()->localEulerAngles().y;
    Seconds(0.5);
    EXPECT_NEAR(own->transform()->localEulerAngles().y, before, 1e-3);
}

TEST_F(EffectScriptsTest, FloatingObjCirclesItsOriginOncePerPeriodAndStopsThere) {
    // The starting phase is random; a fixed seed makes each run begin at the same one.
    engine::Random::InitState(7);
    GameObject* off = GameObject::Create("off");
    GameObject* go = GameObject::Create("buoy");
    go->transform()->localPosition({10, 20, 0});
    off->SetActive(false);
    auto* still = off->AddComponent<FloatingObj>();
    // Set before the object is switched on, so this one never starts to move; the last two checks
    // rely on that.
    still->playAwake = false;
    off->SetActive(true);
    go->SetActive(false);
    auto* f = go->AddComponent<FloatingObj>();
    f->offset = {2, 1, 0};
    f->frequency = 0;  // approximately 0: a period of one second
    go->SetActive(true);
    EXPECT_FLOAT_EQ(f->frequency, 1);
    const float start = f->tick;
    // The starting phase lies somewhere on a full circle, from 0 up to but not including 2 pi.
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 2 * 3.14159265f);
    Seconds(0.5);
    const float tick = f->tick;
    // One period of a second covers 2 pi, so half a second adds pi. A single frame is about 0.105,
    // so the tolerance of 0.05 does not let a missing frame through.
    EXPECT_NEAR(tick - start, 3.14159265f, 0.05f) << "half a period";
    const engine::Vector3 p = go->transform()->localPosition();
    // The path is an ellipse around the start position (10, 20), with the offset as its radii:
    // cosine times 2 across and sine times 1 up.
    EXPECT_NEAR(p.x, 10 + std::cos(tick) * 2, 1e-4);
    EXPECT_NEAR(p.y, 20 + std::sin(tick) * 1, 1e-4);
    f->Stop();
    Seconds(0.5);
    // Stopping puts the object back exactly on its start position, and the half second after it
    // adds no movement.
    EXPECT_EQ(go->transform()->localPosition(), (engine::Vector3{10, 20, 0}));
    EXPECT_FALSE(still->animate);
    EXPECT_EQ(off->transform()->localPosition(), engine::Vector3{});
}

struct Hero {
    int level = 0;
    std::string name;
    bool vip = false;
    struct {
        double x = 0;
    } pos;
};

// Turns a parsed key into a value to compare. Marks such as "!" and "#" are already gone, and
// "pos.x" arrives as field "pos" with member "x". An unknown field gives the empty alternative,
// which makes all entries equal under that key.
SortValue Read(const Hero* h, const SortKey& key) {
    if (key.field == "level") return std::int64_t{h->level};
    if (key.field == "name") return h->name;
    if (key.field == "vip") return h->vip;
    if (key.field == "pos" && key.member == "x") return h->pos.x;
    return std::monostate{};
}

std::vector<std::string> Names(const std::vector<const Hero*>& list) {
    std::vector<std::string> out;
    for (const Hero* h : list) out.push_back(h ? h->name : "-");
    return out;
}

TEST(SortUtilTest, KeysApplyInOrderWithDescentAndChineseCollation) {
    // Three heroes share level 5, so the second key has ties to settle. Only the last one has a
    // pos.x other than 0.
    const Hero zhang{5, "张三"}, li{5, "李四"}, wang{5, "王五"}, low{1, "阿一", true}, high{9, "赵九", true, {-1}};
    std::vector<const Hero*> heroes = {&zhang, &low, &li, &high, &wang};
    auto absent = [](const Hero* h) { return h == nullptr; };
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> order;
    };
    // A leading "!" sorts descending and "#" compares by Chinese collation; together they reverse
    // the collation. In the first row level 9 leads and level 1 ends, with the three at level 5
    // ordered by name between them.
    const Case cases[] = {
        {{"!level", "#name"}, {"赵九", "李四", "王五", "张三", "阿一"}},  // li < wang < zhang in pinyin
        {{"level", "!#name"}, {"阿一", "张三", "王五", "李四", "赵九"}},
        {{"vip", "level"}, {"张三", "李四", "王五", "阿一", "赵九"}},  // false before true; equal keep order
        {{"pos.x"}, {"赵九", "张三", "阿一", "李四", "王五"}},
        {{"unknown"}, {"张三", "阿一", "李四", "赵九", "王五"}},  // compares equal: unchanged
        {{}, {"张三", "阿一", "李四", "赵九", "王五"}},
    };
    for (const Case& c : cases) {
        // Each row sorts a fresh copy, because rows with equal keys expect the original order to
        // be kept.
        std::vector<const Hero*> list = heroes;
        SortUtil::Sort(list, c.keys, Read, absent);
        EXPECT_EQ(Names(list), c.order) << ::testing::PrintToString(c.keys);
    }
    std::vector<const Hero*> empty;
    EXPECT_TRUE(SortUtil::Sort(empty, {"level"}, Read, absent).empty());
}

TEST(SortUtilTest, HeapSortLeavesTheArrayDescending) {
    // Covers an empty array, a single element, and negative and repeated values. The loop variable
    // is a copy, since the elements of an initializer list are const.
    for (std::vector<int> a : {std::vector<int>{}, {4}, {3, 1, 2}, {5, -2, 9, 9, 0, 7, -8, 1}}) {
        std::vector<int> expected = a;
        // Sorting ascending through reverse iterators leaves the array descending: {3, 1, 2}
        // becomes {3, 2, 1}.
        std::sort(expected.rbegin(), expected.rend());
        EXPECT_EQ(SortUtil::HeapSort(a), expected);
    }
}

}  // namespace
}  // namespace vorn
