// LuaCallCSharpUtil's scene and UI helpers: raycasts (both forms, the second keeping the previous hit's y
// on a miss), layers set depth first, the group's current toggle, UI raycasts under the pointer, components
// added only when missing, list access and texture encodings.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "shell/host/LuaCallCSharpUtil.h"

namespace vorn::test {
namespace {

using engine::GameObject;
using engine::Vector3;
using U = LuaCallCSharpUtil;

// Calls the scene and UI helpers directly from C++, on small scenes that each test builds by hand.
// The world is emptied before and after every test, and no player runs, so a test itself does what
// a frame would do: it updates the canvases and moves the input on. Raycast and touch tests run
// their rows in sequence, and the order matters, since the remembered hit height and the finger's
// state carry over from one row to the next.
class LuaCallCSharpUtilSceneTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Get().Reset(); }
    void TearDown() override {
        // Input is static, so a finger left down by a test that stopped early would otherwise
        // reach the next one.
        engine::Input::Reset();
        engine::World::Get().Reset();
    }
};

TEST_F(LuaCallCSharpUtilSceneTest, RaycastFormsAndTheBufferOfTheSecond) {
    GameObject* ground = GameObject::Create("ground");
    ground->transform()->position({0, 2, 0});
    ground->AddComponent<engine::BoxCollider>()->size({10, 1, 10});  // top face at y 2.5
    GameObject* roof = GameObject::Create("roof");
    // The roof covers x 19.5 to 20.5 and the ground x -5 to 5, so a ray straight down at x 20 can
    // meet only the roof and one at x 40 meets nothing. Layer 9 lets a mask pick the roof out or
    // leave it out.
    roof->transform()->position({20, 7, 0});
    roof->layer(9);
    roof->AddComponent<engine::BoxCollider>();  // top face at y 7.5

    engine::RaycastHit hit;
    ASSERT_TRUE(U::Raycast(engine::Ray({0, 10, 0}, {0, -1, 0}), hit));
    EXPECT_FLOAT_EQ(hit.point.y, 2.5f);
    EXPECT_EQ(hit.transform(), ground->transform());

    struct Case {
        const char* what;
        float x, maxDistance;
        int mask;
        bool hit;
        float hitY;  // after the call
    };
    // One buffer for the whole sequence: each miss reports the y of the hit before it.
    const Case cases[] = {
        {"ground", 0, 100, ~0, true, 2.5f},
        {"nothing below", 40, 100, ~0, false, 2.5f},
        {"roof", 20, 100, 1 << 9, true, 7.5f},
        {"roof masked out", 20, 100, 1 << 0, false, 7.5f},
        {"ground too far", 0, 5, ~0, false, 7.5f},
        {"ground again", 0, 7.5f, ~0, true, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from -1 shows that a miss really writes the remembered height. From y 10 the
        // ground's top at 2.5 is 7.5 away: a limit of 5 misses and reports the roof's 7.5 from
        // before, while a limit of exactly 7.5 still hits.
        float hitY = -1;
        EXPECT_EQ(U::Raycast(c.x, 10, 0, 0, -1, 0, hitY, c.maxDistance, c.mask), c.hit);
        EXPECT_FLOAT_EQ(hitY, c.hitY);
    }
}

TEST_F(LuaCallCSharpUtilSceneTest, SetLayerReachesEveryDescendantAndAbsentObjectsAreSkipped) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    GameObject* c = GameObject::Create("c", root->transform());
    c->SetActive(false);  // inactive ones too
    GameObject* other = GameObject::Create("other");
    U::SetLayer(root, 5);
    for (GameObject* go : {root, a, b, c}) EXPECT_EQ(go->layer(), 5) << go->name();
    EXPECT_EQ(other->layer(), 0);
    // Starting at a reaches b below it but must not climb to root, which keeps 5.
    U::SetLayer(a->transform(), 7);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(a->layer(), 7);
    EXPECT_EQ(b->layer(), 7);
    // The casts choose between the two overloads, which a bare nullptr could not do. The calls
    // only have to return.
    U::SetLayer(static_cast<GameObject*>(nullptr), 3);
    U::SetLayer(static_cast<engine::Transform*>(nullptr), 3);
}

TEST_F(LuaCallCSharpUtilSceneTest, CurrentToggleAddMissingComponentAndRectTransform) {
    GameObject* groupObject = GameObject::Create("group");
    auto* group = groupObject->AddComponent<engine::ToggleGroup>();
    // Lets the group stay with no toggle on, which the first GetCurrToggle check relies on.
    group->allowSwitchOff = true;
    auto* first = GameObject::Create("first", groupObject->transform())->AddComponent<engine::Toggle>();
    auto* second = GameObject::Create("second", groupObject->transform())->AddComponent<engine::Toggle>();
    first->group(group);
    second->group(group);
    EXPECT_EQ(U::GetCurrToggle(group), nullptr);
    second->isOn(true);
    EXPECT_EQ(U::GetCurrToggle(group), second);
    first->isOn(true);  // the group turns the other off
    EXPECT_EQ(U::GetCurrToggle(group), first);
    EXPECT_EQ(U::GetCurrToggle(nullptr), nullptr);

    GameObject* go = GameObject::Create("panel");
    EXPECT_EQ(U::AddMissingComponent(nullptr, "Image"), nullptr);
    engine::Component* image = U::AddMissingComponent(go, "Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->typeName(), "Image");
    // The same pointer and a count of one together show that the second call found the component
    // and added nothing.
    EXPECT_EQ(U::AddMissingComponent(go, "Image"), image);
    EXPECT_EQ(go->GetComponents<engine::Image>().size(), 1u);
    EXPECT_EQ(U::AddMissingComponent(go, "NoSuchComponent"), nullptr);  // logged by the engine

    EXPECT_EQ(U::GetRectTransform(nullptr), nullptr);
    // This object has only a plain transform, so there is no RectTransform to return.
    EXPECT_EQ(U::GetRectTransform(groupObject), nullptr);
    auto* rt = go->AddComponent<engine::RectTransform>();
    EXPECT_EQ(U::GetRectTransform(go), rt);
}

TEST_F(LuaCallCSharpUtilSceneTest, UIRaycastAllLooksUnderTheFirstTouchThroughTheCurrentEventSystem) {
    EXPECT_TRUE(U::UIRaycastAll().empty());  // no event system
    engine::Screen::SetSize(400, 300);
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* button = GameObject::Create("button", canvasObject->transform());
    auto* rt = button->AddComponent<engine::RectTransform>();
    rt->sizeDelta({100, 50});
    rt->anchoredPosition({-100, 0});  // centred at (100, 150) on the 400 x 300 screen
    button->AddComponent<engine::Image>();
    // No frame runs here to lay out the canvas, so it is done by hand before the rays. The button
    // then covers x 50 to 150 and y 125 to 175, which leaves (300, 150) outside.
    engine::Canvas::ForceUpdateCanvases();

    struct Case {
        engine::Vector2 at;
        const char* hit;
    };
    for (const Case& c : {Case{{100, 150}, "button"}, Case{{300, 150}, nullptr}}) {
        engine::Input::FeedDown(0, c.at);
        engine::Input::BeginFrame();
        const auto results = U::UIRaycastAll();
        if (c.hit) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].gameObject, button);
        } else {
            EXPECT_TRUE(results.empty());
        }
        // The finger is lifted and the input moved on, so that the next row's touch is again the
        // first and only one.
        engine::Input::FeedUp(0);
        engine::Input::BeginFrame();
    }
}

TEST_F(LuaCallCSharpUtilSceneTest, GetValueAndTextureEncodings) {
    const std::vector<Vector3> list{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(U::GetValue(list, 1), (Vector3{4, 5, 6}));
    // Indices count from 0, so for two elements both -1 and 2 lie just outside.
    for (int index : {-1, 2}) EXPECT_THROW(U::GetValue(list, index), std::out_of_range) << index;
    EXPECT_THROW(U::GetValue({}, 0), std::out_of_range);

    engine::Texture2D texture(8, 4);
    // Each pixel takes four bytes, red first and alpha last. Green and blue are left alone, and
    // the decoded green is expected near 0.
    for (std::size_t i = 0; i < texture.pixels().size(); i += 4) {
        texture.pixels()[i] = 200;      // red
        texture.pixels()[i + 3] = 255;  // opaque
    }
    for (const auto& bytes : {U::Texture2DEncodeToPNG(texture), U::Texture2DEncodeToJPG(texture)}) {
        const auto decoded = engine::ImageCodec::Decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, 8);
        EXPECT_EQ(decoded->height, 4);
        EXPECT_NEAR(decoded->rgba[0], 200, 4);  // JPEG is lossy, by a little on a flat colour
        EXPECT_NEAR(decoded->rgba[1], 0, 4);
    }
    // Decoding alone would not notice PNG bytes coming from the JPG call, so the format is checked
    // by itself.
    EXPECT_EQ(engine::ImageCodec::Detect(U::Texture2DEncodeToJPG(texture)), engine::ImageCodec::Format::Jpeg);
    EXPECT_TRUE(U::Texture2DEncodeToJPG(engine::Texture2D(0, 0)).empty());
}

}  // namespace
}  // namespace vorn::test
