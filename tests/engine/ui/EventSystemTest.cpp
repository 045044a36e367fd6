// Pointer input reaching UI objects through the EventSystem: clicks, drags, raycast order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/app/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

// Records every pointer event it receives.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> events;
    float lastClickTime = -1;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData& e) override {
        events.push_back("click");
        lastClickTime = e.clickTime;
    }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

class EventDispatch : public UiTestScene {
protected:
    GameObject* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* go = Child(name, parent, pos, size);
        go->AddComponent<Image>();
        return go;
    }
    // Screen point of the canvas centre is (200, 150).
    void Tap(Vector2 p) {
        eventSystem->ProcessPointer(0, p, {}, true, false);
        eventSystem->ProcessPointer(0, p, {}, false, true);
    }
};

TEST_F(EventDispatch, ClickGoesToThePressedObjectReleasedOver) {
    GameObject* box = Box("Box", canvasObject->transform(), {0, 0}, {100, 100});
    auto* rec = box->AddComponent<Recorder>();
    Tap({200, 150});
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "up", "click", "exit"}));
    // Pressed on the box, released outside: no click.
    rec->events.clear();
    eventSystem->ProcessPointer(0, {200, 150}, {}, true, false);
    eventSystem->ProcessPointer(0, {390, 290}, {}, false, true);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "up", "exit"}));
    // A child without handlers passes the press to its handling parent.
    rec->events.clear();
    Box("Label", box->transform(), {0, 0}, {20, 20});
    Tap({200, 150});
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "up", "click", "exit"}));
}

TEST_F(EventDispatch, DragBeginsPastTheThresholdAndEndsOnRelease) {
    GameObject* box = Box("Box", canvasObject->transform(), {0, 0}, {200, 200});
    auto* rec = box->AddComponent<Recorder>();
    eventSystem->ProcessPointer(0, {200, 150}, {}, true, false);
    eventSystem->ProcessPointer(0, {205, 150}, {5, 0}, false, false);  // below the threshold
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down"}));
    eventSystem->ProcessPointer(0, {230, 150}, {25, 0}, false, false);
    eventSystem->ProcessPointer(0, {260, 150}, {30, 0}, false, false);
    eventSystem->ProcessPointer(0, {260, 150}, {}, false, true);
    // The drag handler is the pressed object itself, so its click still counts.
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end", "exit"}));
}

TEST_F(EventDispatch, RaycastOrderBySortingOrderThenHierarchy) {
    GameObject* back = Box("Back", canvasObject->transform(), {0, 0}, {100, 100});
    GameObject* front = Box("Front", canvasObject->transform(), {0, 0}, {100, 100});
    GameObject* inner = Box("Inner", back->transform(), {0, 0}, {50, 50});
    // A second canvas with a higher sorting order is hit first, whatever its hierarchy place.
    GameObject* popupCanvas = GameObject::Create("Popup");
    auto* popup = popupCanvas->AddComponent<Canvas>();
    popupCanvas->AddComponent<GraphicRaycaster>();
    popup->sortingOrder(5);
    GameObject* dialog = Box("Dialog", popupCanvas->transform(), {0, 0}, {60, 60});
    // A graphic that is no raycast target is skipped.
    Box("Glass", canvasObject->transform(), {0, 0}, {300, 300})->GetComponent<Image>()->raycastTarget(false);

    // A child reaching outside a masked parent is not hit outside the mask.
    GameObject* masked = Box("Masked", canvasObject->transform(), {150, 0}, {20, 20});
    masked->AddComponent<RectMask2D>();
    Box("Overhang", masked->transform(), {0, 0}, {80, 20});

    PointerEventData data;
    std::vector<RaycastResult> hits;
    data.position = {350 - 30, 150};  // on the overhang, outside the mask
    eventSystem->RaycastAll(data, hits);
    EXPECT_TRUE(hits.empty());
    data.position = {350, 150};
    eventSystem->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "Overhang");

    data.position = {200, 150};
    eventSystem->RaycastAll(data, hits);
    std::vector<std::string> names;
    for (const RaycastResult& r : hits) names.push_back(r.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Dialog", "Front", "Inner", "Back"}));
    popup->sortingOrder(-1);
    eventSystem->RaycastAll(data, hits);
    EXPECT_EQ(hits.back().gameObject, dialog);
    EXPECT_EQ(hits.front().gameObject, front);
    (void)inner;
}

TEST_F(EventDispatch, ScriptedInputClicksAButtonAndDragsAScrollView) {
    Player player(PlayerOptions{60, true});  // a new player starts an empty world: build the scene again
    SetUp();
    GameObject* buttonObject = Box("Button", canvasObject->transform(), {-100, 0}, {80, 40});
    auto* button = buttonObject->AddComponent<Button>();
    int clicks = 0, removed = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->onClick.RemoveListener(button->onClick.AddListener([&] { ++removed; }));
    // A scroll view (right half) whose content is taller than the view, scrolling vertically.
    GameObject* view = Box("View", canvasObject->transform(), {100, 0}, {100, 100});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view->transform(), {0, 0}, {100, 300});
    RT(content)->anchorMin({0, 1});
    RT(content)->anchorMax({0, 1});
    RT(content)->pivot({0, 1});
    RT(content)->anchoredPosition({0, 0});
    scroll->content = RT(content);
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    player.RunFrame();

    Input::FeedDown(0, {100, 150});  // button centre: canvas centre − 100
    player.RunFrame();
    Input::FeedUp(0);
    player.RunFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(removed, 0);
    button->interactable(false);
    Input::FeedDown(0, {100, 150});
    player.RunFrame();
    Input::FeedUp(0);
    player.RunFrame();
    EXPECT_EQ(clicks, 1);

    Input::FeedDown(0, {300, 120});
    player.RunFrame();
    for (float y : {140.f, 160.f, 180.f}) {
        Input::FeedMove(0, {300, y});
        player.RunFrame();
    }
    EXPECT_TRUE(scroll->isDragging());
    // Moved up with the finger from where the drag began (140, past the threshold), not from the press.
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 40, 1e-3);
    EXPECT_NEAR(RT(content)->anchoredPosition().x, 0, 1e-3);
    Input::FeedMove(0, {300, 600});  // far beyond: clamped at the content's bottom edge
    player.RunFrame();
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 200, 1e-3);
    Input::FeedUp(0);
    player.RunFrame();
    EXPECT_FALSE(scroll->isDragging());
}

// A scroll view that hands horizontal drags to its parent scroll view, as nested lists do.
class NestedScroll : public ScrollRect {
public:
    ScrollRect* parentScroll = nullptr;
    bool mine = true;
    void OnBeginDrag(PointerEventData& e) override {
        mine = std::abs(e.delta.y) > std::abs(e.delta.x);
        if (mine) ScrollRect::OnBeginDrag(e);
        else parentScroll->OnBeginDrag(e);
    }
    void OnDrag(PointerEventData& e) override {
        if (mine) ScrollRect::OnDrag(e);
        else parentScroll->OnDrag(e);
    }
    void OnEndDrag(PointerEventData& e) override {
        if (mine) ScrollRect::OnEndDrag(e);
        else parentScroll->OnEndDrag(e);
    }
};

TEST_F(EventDispatch, DerivedScrollViewDecidesWhoTakesTheDrag) {
    GameObject* outerView = Box("Outer", canvasObject->transform(), {0, 0}, {300, 200});
    auto* outer = outerView->AddComponent<ScrollRect>();
    GameObject* outerContent = Child("OuterContent", outerView->transform(), {0, 0}, {300, 200});
    outer->content = RT(outerContent);
    outer->vertical = false;
    outer->movementType = ScrollRect::MovementType::Unrestricted;
    GameObject* innerView = Box("Inner", outerContent->transform(), {0, 0}, {100, 100});
    auto* inner = innerView->AddComponent<NestedScroll>();
    GameObject* innerContent = Child("InnerContent", innerView->transform(), {0, 0}, {100, 100});
    inner->content = RT(innerContent);
    inner->horizontal = false;
    inner->movementType = ScrollRect::MovementType::Unrestricted;
    inner->parentScroll = outer;

    // Mostly horizontal: the outer view moves, the inner one stays.
    eventSystem->ProcessPointer(0, {200, 150}, {}, true, false);
    eventSystem->ProcessPointer(0, {230, 152}, {30, 2}, false, false);
    eventSystem->ProcessPointer(0, {260, 154}, {30, 2}, false, false);
    eventSystem->ProcessPointer(0, {260, 154}, {}, false, true);
    EXPECT_FALSE(inner->mine);
    EXPECT_NEAR(RT(outerContent)->anchoredPosition().x, 30, 1e-3);
    EXPECT_NEAR(RT(innerContent)->anchoredPosition().y, 0, 1e-3);
    // Mostly vertical (the inner view now sits 30 to the right): the inner view takes it.
    eventSystem->ProcessPointer(0, {230, 150}, {}, true, false);
    eventSystem->ProcessPointer(0, {231, 170}, {1, 20}, false, false);
    eventSystem->ProcessPointer(0, {232, 190}, {1, 20}, false, false);
    eventSystem->ProcessPointer(0, {232, 190}, {}, false, true);
    EXPECT_TRUE(inner->mine);
    EXPECT_NEAR(RT(innerContent)->anchoredPosition().y, 20, 1e-3);
    EXPECT_NEAR(RT(outerContent)->anchoredPosition().x, 30, 1e-3);
}

TEST_F(EventDispatch, TogglesInAGroupAndSliderFromPointer) {
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* t = Box("T" + std::to_string(i), canvasObject->transform(), {-150.f + i * 60, 100}, {50, 50})->AddComponent<Toggle>();
        t->group(group);
        toggles.push_back(t);
    }
    auto* check = Box("Check", toggles[0]->transform(), {0, 0}, {10, 10})->GetComponent<Image>();
    toggles[0]->graphic = check;
    toggles[0]->isOn(true);
    EXPECT_TRUE(check->enabled());
    Tap({200 - 90, 250});  // second toggle
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_TRUE(toggles[1]->isOn());
    ASSERT_EQ(group->ActiveToggles().size(), 1u);
    Tap({200 - 90, 250});  // switching the only one off is refused
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    Tap({200 - 90, 250});
    EXPECT_FALSE(group->AnyTogglesOn());

    GameObject* sliderObject = Box("Slider", canvasObject->transform(), {0, -100}, {200, 20});
    auto* slider = sliderObject->AddComponent<Slider>();
    slider->minValue(0);
    slider->maxValue(10);
    float reported = -1;
    slider->onValueChanged.AddListener([&](float v) { reported = v; });
    Tap({200 + 50, 50});  // three quarters along
    EXPECT_NEAR(slider->value(), 7.5f, 1e-3);
    EXPECT_NEAR(reported, 7.5f, 1e-3);
    slider->value(42);
    EXPECT_EQ(slider->value(), 10);
    slider->wholeNumbers(true);
    slider->value(3.4f);
    EXPECT_EQ(slider->value(), 3);
}

}  // namespace
}  // namespace engine::test
