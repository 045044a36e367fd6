// Pointer handlers of the UI driven through real input and the event system on the virtual clock: click
// versus double click versus long press, the joystick, nested scroll views and the destroy listener.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/app/Player.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/common/GameDefine.h"
#include "shell/common/CommonVar.h"
#include "shell/ui/GoEventListener.h"
#include "shell/ui/LongPressHandler.h"
#include "shell/ui/ScrollCircle.h"
#include "shell/ui/UGUIClickHandler.h"
#include "shell/ui/UIEventListener.h"
#include "shell/ui/VMScrollRect.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector2;

// A 400×300 screen-space canvas (centre at screen (200, 150)) on a fresh Player with a 1/60 s virtual step.
class InputHandlers : public ::testing::Test {
protected:
    // Fed input reaches a handler only through the EventSystem and the canvas's GraphicRaycaster,
    // so both must exist before a test adds its boxes.
    void SetUp() override {
        player_ = std::make_unique<engine::Player>(engine::PlayerOptions{60, true});
        engine::Screen::SetSize(400, 300);
        canvas_ = GameObject::Create("Canvas");
        canvas_->AddComponent<engine::Canvas>();
        canvas_->AddComponent<engine::GraphicRaycaster>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        sounds_.clear();
        // Sound and object name are joined into one string, so a single comparison checks both and
        // their order.
        GameDefine::UIClickSound = [this](const std::string& s, const std::string& n) {
            sounds_.push_back(s + "|" + n);
        };
        Frames(30);  // away from time 0, which the click handler reads as "no earlier click"
    }
    void TearDown() override {
        // The callback captures this fixture and is held in a static, so it must not outlive the
        // test.
        GameDefine::UIClickSound = nullptr;
        // The destroy test sets this static flag; left set, it would silence destroy listeners in
        // later tests.
        CommonVar::IsQuitApp = false;
        // Drops a pointer still held down when a failed assertion ended the test early.
        Input::Reset();
        player_.reset();
    }
    // Without a parent the box goes on the canvas, where position (0, 0) lies under screen point
    // (200, 150). With graphic false there is no Image for the raycaster to hit, so the pointer
    // goes to whatever lies behind.
    GameObject* Box(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                    bool graphic = true) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvas_->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->localScale({1, 1, 1});
        rt->sizeDelta(size);
        rt->anchoredPosition(pos);
        if (graphic) go->AddComponent<engine::Image>();
        return go;
    }
    // Gives null unless the object's transform is a RectTransform, which Box sees to.
    static engine::RectTransform* RT(GameObject* go) {
        return dynamic_cast<engine::RectTransform*>(go->transform());
    }
    void Frames(int n) { player_->RunFrames(n); }
    // Rounds to whole frames, so 0.45 s is 27 frames and a product just under a whole number does
    // not lose one.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
    // Press and release each get their own frame, so the event system sees them one after the
    // other.
    void Tap(Vector2 p) {
        Input::FeedDown(0, p);
        Frames(1);
        Input::FeedUp(0);
        Frames(1);
    }
    // Continues a press begun with FeedDown; the frame delivers the move before the test looks at
    // the result.
    void Move(Vector2 p) {
        Input::FeedMove(0, p);
        Frames(1);
    }

    std::unique_ptr<engine::Player> player_;
    // Belongs to the scene; the fixture only points at it.
    GameObject* canvas_ = nullptr;
    std::vector<std::string> sounds_;
};

TEST_F(InputHandlers, ClickDoubleClickAndTheirSound) {
    GameObject* btn = Box("BtnOk", nullptr, {0, 0}, {100, 100});
    auto* h = UGUIClickHandler::Get(btn, "click1");
    EXPECT_EQ(UGUIClickHandler::Get(btn->transform(), "click2"), h)
        << "Get returns the handler already there";
    // The second Get kept the handler but replaced its sound.
    EXPECT_EQ(h->Sound, "click2");
    EXPECT_TRUE(h->IsEmpty());
    int clicks = 0, doubles = 0;
    h->AddClickEvent([&](GameObject* go) {
        EXPECT_EQ(go, btn);
        ++clicks;
    });

    // Only a click listener: every click at once, with its sound.
    Tap({200, 150});
    EXPECT_EQ(clicks, 1);
    // Short enough for the two taps to pass as a double click, yet both count as single ones while
    // no double-click listener is set.
    Frames(3);
    Tap({200, 150});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sounds_, (std::vector<std::string>{"click2|BtnOk", "click2|BtnOk"}));

    // With a double-click listener a single click waits out the window.
    h->onDoublePointerClick = [&](GameObject*) { ++doubles; };
    // Lets the last tap age past the window, so the next one cannot pair with it.
    Seconds(0.5);
    clicks = 0;
    sounds_.clear();
    Tap({200, 150});
    Seconds(0.2);
    EXPECT_EQ(clicks, 0) << "still inside the double-click window";
    // The click comes between 0.2 s and 0.3 s after the tap, once no second tap can follow in
    // time.
    Seconds(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(sounds_.size(), 1u);

    // Two clicks 0.1 s apart: only the double click, and no late single click.
    Seconds(0.5);
    Tap({200, 150});
    Seconds(0.1);
    Tap({200, 150});
    EXPECT_EQ(doubles, 1);
    // Much longer than the window, so a single click still waiting would have shown up by now.
    Seconds(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds_.size(), 1u) << "a double click plays no click sound";

    // Two clicks 0.3 s apart are two single clicks.
    Tap({200, 150});
    Seconds(0.3);
    Tap({200, 150});
    // The second tap also has to wait out its window before it counts.
    Seconds(0.5);
    // One click from before plus these two; doubles keeps its earlier 1.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(doubles, 1);

    // This takes away the component itself and not just its listeners, so h must not be used
    // afterwards.
    h->RemoveAllHandler();
    EXPECT_EQ(btn->GetComponent<UGUIClickHandler>(), nullptr) << "removed at once";
}

TEST_F(InputHandlers, ListenersCanBeRemovedOneByOne) {
    GameObject* btn = Box("Btn", nullptr, {0, 0}, {100, 100});
    auto* h = UGUIClickHandler::Get(btn, "");
    int a = 0, b = 0;
    // The returned id is the only handle for removing this listener later.
    const auto idA = h->AddClickEvent([&](GameObject*) { ++a; });
    h->AddClickEvent([&](GameObject*) { ++b; });
    Tap({200, 150});
    h->RemoveClickEvent(idA);
    Frames(2);
    Tap({200, 150});
    EXPECT_EQ(a, 1);
    // b hears both taps, a only the one before its removal.
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(h->IsEmpty());
}

TEST_F(InputHandlers, LongPressNeedsHalfASecondHeld) {
    GameObject* btn = Box("Btn", nullptr, {0, 0}, {100, 100});
    auto* h = LongPressHandler::Get(btn, "s");
    int presses = 0;
    h->AddClickEvent([&](GameObject* go) {
        EXPECT_EQ(go, btn);
        ++presses;
    });

    Input::FeedDown(0, {200, 150});
    Frames(1);
    Seconds(0.4);
    Input::FeedUp(0);
    Frames(1);
    EXPECT_TRUE(h->_isUp);
    // Waits well past the half second to show that the release cancelled the press and did not
    // merely delay it.
    Seconds(1);
    EXPECT_EQ(presses, 0) << "released after 0.4 s";

    Input::FeedDown(0, {200, 150});
    Frames(1);
    // With the frame above this makes 28 frames, about 0.47 s; the six frames after the check
    // bring it to about 0.57 s, past the limit.
    Seconds(0.45);
    EXPECT_EQ(presses, 0);
    Seconds(0.1);
    EXPECT_EQ(presses, 1) << "held 0.5 s";
    // Long enough for four more presses if the timer started again while held.
    Seconds(2);
    EXPECT_EQ(presses, 1) << "fires once per press";
    Input::FeedUp(0);
    Frames(1);

    // A click handler next to it still sees a quick tap.
    int clicks = 0;
    UGUIClickHandler::Get(btn, "")->AddClickEvent([&](GameObject*) { ++clicks; });
    Tap({200, 150});
    // Gives a long press time to fire wrongly; the tap was held for one frame only.
    Seconds(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(InputHandlers, JoystickClampsToItsRadiusAndReportsZeroOnceOnReturn) {
    // The pad covers the whole canvas and its two children have no graphic, so every pointer
    // position below lands on the pad.
    GameObject* pad = Box("Pad", nullptr, {0, 0}, {400, 300});
    GameObject* bg = Box("Bg", pad->transform(), {0, 0}, {120, 120}, false);
    GameObject* knob = Box("Knob", pad->transform(), {0, 0}, {40, 40}, false);
    auto* sc = pad->AddComponent<ScrollCircle>();
    sc->Init(bg, RT(knob), 5, 0);
    EXPECT_FLOAT_EQ(sc->Radius, 60) << "half the background's width";
    std::vector<Vector2> reports;
    std::vector<std::pair<float, float>> ends;
    int clicks = 0;
    sc->SetChangeCallback([&](Vector2 v) { reports.push_back(v); });
    sc->SetDragEndAction([&](float t, float dy) { ends.emplace_back(t, dy); });
    sc->SetClickAction([&] { ++clicks; });
    // Both start hidden, so that the drag has to show them and its end has to hide them.
    knob->SetActive(false);
    bg->SetActive(false);

    Tap({250, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(reports.empty());

    Input::FeedDown(0, {200, 150});
    Frames(1);
    Move({200, 162});  // past the drag threshold: the drag begins here
    ASSERT_TRUE(sc->IsDragging());
    // The origin is taken where the drag begins, not where the finger went down: (200, 162) is 12
    // above the centre.
    const Vector2 begin = sc->_beginPos;
    EXPECT_NEAR(begin.y, 12, 1e-3);
    EXPECT_TRUE(knob->activeSelf());
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_NEAR(bg->transform()->localPosition().y, begin.y, 1e-3);
    // Drops whatever the start of the drag reported, so the indexes below count from here.
    reports.clear();

    // Twice the radius to the right: the knob stays on the circle and the direction is the unit vector.
    Move({200 + 120, 162});
    const auto kp = knob->transform()->localPosition();
    EXPECT_NEAR(kp.x, begin.x + 60, 1e-3);
    EXPECT_NEAR(kp.y, begin.y, 1e-3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].x, 1, 1e-5);
    EXPECT_NEAR(reports[0].y, 0, 1e-5);
    // Euler angles are read back in the range 0 to 360, so -90 appears as 270.
    EXPECT_NEAR(knob->transform()->localEulerAngles().z, 270, 1e-2) << "turned toward the drag (-90°)";
    Frames(3);
    EXPECT_EQ(reports.size(), 1u) << "no report without a change";

    // Inside the radius, up and to the left: the knob follows the pointer.
    Move({200 - 30, 162 + 30});
    EXPECT_NEAR(knob->transform()->localPosition().x, begin.x - 30, 1e-3);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1].x, -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(reports[1].y, std::sqrt(0.5f), 1e-4);

    // Back within Epsilon of the centre: (0, 0) once.
    Move({202, 163});
    Frames(3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2], (Vector2{0, 0}));

    // This is 62 below the origin, so the knob stops at 60 and the end action gets -60.
    Move({200, 100});
    Input::FeedUp(0);
    Frames(1);
    EXPECT_FALSE(sc->IsDragging());
    EXPECT_FALSE(knob->activeSelf());
    EXPECT_FALSE(bg->activeSelf());
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back(), (Vector2{0, 0})) << "the end of a drag reports (0, 0)";
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GT(ends[0].first, 0);
    EXPECT_NEAR(ends[0].second, -60, 1e-3) << "knob travel down, clamped to the radius";
    // The 1 is the tap from before the drag.
    EXPECT_EQ(clicks, 1) << "a drag is not a click";
}

// The inner view decides at the start of a drag which view gets it, by comparing the direction of
// the move with its own axis. _isSelf holds that choice.
TEST_F(InputHandlers, NestedScrollHandsCrossDragsToItsParent) {
    GameObject* outer = Box("Outer", nullptr, {0, 0}, {400, 300});
    auto* parent = outer->AddComponent<engine::ScrollRect>();
    GameObject* outerContent = Box("OuterContent", outer->transform(), {0, 0}, {1200, 300}, false);
    parent->content = RT(outerContent);
    parent->movementType = engine::ScrollRect::MovementType::Unrestricted;
    // Added after the outer content and centred, so a press at (200, 150) hits this view and not
    // the one behind it.
    GameObject* inner = Box("Inner", outer->transform(), {0, 0}, {200, 200});
    auto* vm = inner->AddComponent<VMScrollRect>();
    GameObject* innerContent = Box("InnerContent", inner->transform(), {0, 0}, {200, 800}, false);
    vm->content = RT(innerContent);
    vm->movementType = engine::ScrollRect::MovementType::Unrestricted;
    vm->IsVertical = vm->IsHorizontal = true;
    vm->SetParentScroll(parent);

    // Both directions set: a horizontal view, so a vertical drag goes to the parent.
    Input::FeedDown(0, {200, 150});
    Frames(1);
    Move({200, 170});
    EXPECT_TRUE(vm->IsHorizontal);
    EXPECT_FALSE(vm->IsVertical);
    EXPECT_FALSE(vm->_isSelf);
    EXPECT_TRUE(parent->isDragging());
    EXPECT_FALSE(vm->isDragging());
    Input::FeedUp(0);
    Frames(1);
    // The end of the drag has to be passed on as well, or the parent would stay in its dragging
    // state.
    EXPECT_FALSE(parent->isDragging());

    // A horizontal drag is its own.
    Input::FeedDown(0, {200, 150});
    Frames(1);
    // The move is (30, 2): the larger part decides, so a slight drift upward does not hand the
    // drag over.
    Move({230, 152});
    EXPECT_TRUE(vm->_isSelf);
    EXPECT_TRUE(vm->isDragging());
    EXPECT_FALSE(parent->isDragging());
    Input::FeedUp(0);
    Frames(1);
}

TEST_F(InputHandlers, DestroyListenerIsSilentWhileQuitting) {
    int calls = 0;
    GameObject* a = Box("A", nullptr, {0, 0}, {10, 10}, false);
    auto* l = GoEventListener::Get(a);
    EXPECT_EQ(GoEventListener::Get(a), l);
    // The object now has two listeners, but only the first gets callbacks, so one destroy counts
    // once.
    EXPECT_NE(GoEventListener::GetOne(a), l) << "GetOne always adds";
    l->AddCallback([&] { ++calls; });
    // Added and removed at once; a failed removal would show as 101 calls.
    l->RemoveCallback(l->AddCallback([&] { calls += 100; }));
    engine::Object::Destroy(a);
    // Destroy is carried out during the frame, so the callback is checked only after it.
    Frames(1);
    EXPECT_EQ(calls, 1);

    GameObject* b = Box("B", nullptr, {0, 0}, {10, 10}, false);
    GoEventListener::Get(b)->AddCallback([&] { ++calls; });
    // Set after the callback was added, so the flag must be looked at when the object goes and not
    // at registration.
    CommonVar::IsQuitApp = true;
    engine::Object::Destroy(b);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(InputHandlers, GeneralListenerReportsEveryPointerEvent) {
    GameObject* box = Box("Box", nullptr, {0, 0}, {100, 100});
    auto* l = UIEventListener::Get(box);
    EXPECT_EQ(UIEventListener::Get(box), l);
    std::vector<std::string> seen;
    Vector2 dragged;
    // Builds one recorder per event. what is a parameter of rec and is captured by value, since a
    // reference to it would dangle once rec returns.
    auto rec = [&](const char* what) { return [&seen, what](GameObject*) { seen.push_back(what); }; };
    l->onEnter = rec("enter");
    l->onDown = rec("down");
    l->onUp = rec("up");
    l->onClick = rec("click");
    l->onExit = rec("exit");
    l->onBeginDrag = rec("begin");
    l->onEndDrag = rec("end");
    l->onDrag = [&](GameObject*, Vector2 d) {
        seen.push_back("drag");
        dragged += d;
    };
    Tap({200, 150});
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    seen.clear();
    Input::FeedDown(0, {200, 150});
    Frames(1);
    // This one move passes the drag threshold and gives both "begin" and the first "drag".
    Move({220, 150});
    Move({230, 150});
    Input::FeedUp(0);
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "up", "click", "end",
                                              "exit"}))
        << "released over the dragged object: still a click";
    // The moves of 20 and 10 add up to 30, so the distance that started the drag is reported too
    // and not lost.
    EXPECT_NEAR(dragged.x, 30, 1e-3);
}

}  // namespace
}  // namespace vorn::test
