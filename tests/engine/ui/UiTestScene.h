/*
 * Sets up a world for UI tests: a 400 by 300 screen, a canvas with a raycaster, and an event
 * system on an object of its own. Tests add their objects with Child, usually below the canvas
 * object, and reach the rectangle of an object through RT. The world is reset both before and
 * after a test, so the raw pointers held here are for use within that one test.
 */
#pragma once
// A screen-sized canvas with an event system, built fresh for each test.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/text/FontFace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace engine::test {

// Loaded on the first call and shared by later callers; a file that fails to load gives null on
// every call.
inline std::shared_ptr<FontFace> TestFont() {
    static auto face = FontFace::FromFile(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fonts/DejaVuSans-subset.ttf").value_or(nullptr);
    return face;
}

class UiTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Reset();
        Screen::SetSize(400, 300);
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
        eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        Canvas::ForceUpdateCanvases();
    }
    void TearDown() override { World::Get().Reset(); }

    // A child object with a RectTransform: anchored at the parent's centre, pivot centred.
    GameObject* Child(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->localScale({1, 1, 1});
        rt->sizeDelta(size);
        rt->anchoredPosition(pos);
        return go;
    }
    // Gives null when the object's transform is a plain Transform.
    RectTransform* RT(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* eventSystem = nullptr;
};

}  // namespace engine::test
