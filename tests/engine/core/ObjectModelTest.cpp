/*
 * Checks the rules scene objects follow apart from their callbacks: references that turn null,
 * components and fields reached by name, transform maths, lookup by path, and layer masks. Tagged
 * and Derived are registered by macro, and the name tests then create and change them through
 * strings alone. Tests that create scene objects build a Player first; the layer and asset tests
 * need none. Destroying a component waits for the end of the frame, while destroying an asset
 * takes effect at once.
 */
#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"

namespace {

enum class Mode { Off = 0, On = 1 };

// Carries one member of each kind the field table has to convert: integer, float, string, enum,
// object reference, list and accessor pair.
struct Tagged : engine::Behaviour {
    int count = 0;
    float speed = 0;
    std::string label;
    Mode mode = Mode::Off;
    engine::Ref<engine::GameObject> target;
    std::vector<std::string> names;
    int level() const { return level_; }
    // Multiplies by ten so that a test can tell the setter ran: writing 4 must read back as 40,
    // whereas a direct write to the member would give 4.
    void level(int v) { level_ = v * 10; }

private:
    int level_ = 0;
};

// Adds nothing of its own, so every field set on it by name has to be found through Tagged's
// table.
struct Derived : Tagged {};

}  // namespace

// The strings are the names used for lookup at run time, so renaming a member does not change
// them. For "level" both accessors are the same overloaded name, and the getter and setter are
// told apart by signature. Registration has to name the base's fields only once, here.
VORN_COMPONENT(Tagged, engine::Field("count", &Tagged::count), engine::Field("speed", &Tagged::speed),
               engine::Field("label", &Tagged::label), engine::Field("mode", &Tagged::mode),
               engine::Field("target", &Tagged::target), engine::Field("names", &Tagged::names),
               engine::Property("level", &Tagged::level, &Tagged::level))
VORN_COMPONENT(Derived)

namespace {

engine::PlayerOptions Virtual() {
    engine::PlayerOptions o;
    o.virtualClock = true;
    return o;
}

// A Ref can be made from a Ref to a derived type, and both turn null together. Destroying the
// component leaves its GameObject alive.
TEST(ObjectModel, RefTurnsNullWhenTheTargetIsDestroyed) {
    engine::Player player(Virtual());
    auto* go = engine::GameObject::Create("x");
    auto* c = go->AddComponent<Tagged>();
    engine::Ref<Tagged> ref(c);
    engine::Ref<engine::Behaviour> base(ref);
    EXPECT_EQ(ref.get(), c);
    EXPECT_EQ(base.get(), c);
    engine::Object::Destroy(c);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    player.RunFrame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_EQ(go->GetComponent<Tagged>(), nullptr);
    EXPECT_TRUE(go->alive());
}

// Lookup by a base's name finds the derived component. Unknown names give null from both
// GetComponent and AddComponent rather than throwing.
TEST(ObjectModel, ComponentsByRegisteredNameIncludingBaseNames) {
    engine::Player player(Virtual());
    auto* go = engine::GameObject::Create("x");
    auto* d = go->AddComponent("Derived");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->typeName(), "Derived");
    EXPECT_EQ(go->GetComponent("Tagged"), d);  // a Derived is a Tagged
    EXPECT_EQ(go->GetComponent("Transform"), go->transform());
    EXPECT_EQ(go->GetComponent("Nope"), nullptr);
    EXPECT_EQ(go->AddComponent("Nope"), nullptr);
}

// Values must match the field's kind, except that an integer is also accepted by a float or enum
// field.
TEST(ObjectModel, FieldTablesSetAndGetEveryKind) {
    engine::Player player(Virtual());
    auto* go = engine::GameObject::Create("x");
    auto* other = engine::GameObject::Create("other");
    auto* t = go->AddComponent<Derived>();
    using engine::FieldValue;
    struct Case {
        const char* field;
        FieldValue value;
        bool accepted;
    };
    // Order matters, as all rows write to the same component. "speed" takes 2.5 and then 3, so it
    // ends at 3. The refused rows for "label" and "names" come after good ones, and the checks
    // below show that a refusal leaves the earlier value alone, even for a list with a wrong
    // element.
    const std::vector<Case> cases = {
        {"count", FieldValue(std::int64_t{7}), true},
        {"speed", FieldValue(2.5), true},
        {"speed", FieldValue(std::int64_t{3}), true},
        {"label", FieldValue(std::string("hi")), true},
        {"label", FieldValue(std::int64_t{1}), false},
        {"mode", FieldValue(std::int64_t{1}), true},
        {"target", FieldValue(static_cast<engine::Object*>(other)), true},
        {"names", FieldValue::List({FieldValue(std::string("a")), FieldValue(std::string("b"))}), true},
        {"names", FieldValue::List({FieldValue(std::int64_t{1})}), false},
        {"level", FieldValue(std::int64_t{4}), true},
        {"missing", FieldValue(true), false},
    };
    for (auto& c : cases)
        EXPECT_EQ(engine::ComponentRegistry::SetField(*t, c.field, c.value), c.accepted) << c.field;
    EXPECT_EQ(t->count, 7);
    EXPECT_FLOAT_EQ(t->speed, 3.f);
    EXPECT_EQ(t->label, "hi");
    EXPECT_EQ(t->mode, Mode::On);
    EXPECT_EQ(t->target.get(), other);
    EXPECT_EQ(t->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t->level(), 40);
    const auto* info = engine::ComponentRegistry::Find("Tagged");
    ASSERT_NE(info, nullptr);
    // Reads through Tagged's own entry on a Derived instance. The getter returns the stored 40 as
    // a 64-bit integer, not the 4 that was written.
    EXPECT_EQ(std::get<std::int64_t>(info->FindField("level")->get(*t).value), 40);
}

TEST(ObjectModel, TransformHierarchyAndWorldPositions) {
    engine::Player player(Virtual());
    auto* root = engine::GameObject::Create("root");
    auto* child = engine::GameObject::Create("child", root->transform());
    root->transform()->position({10, 0, 0});
    root->transform()->localScale({2, 2, 2});
    child->transform()->localPosition({1, 0, 0});
    // The parent's scale applies to the local offset before its position is added: 10 + 2 * 1 =
    // 12.
    EXPECT_EQ(child->transform()->position(), (engine::Vector3{12, 0, 0}));
    // A quarter turn about z takes the scaled offset (2, 0, 0) to (0, 2, 0), so the child lands at
    // (10, 2, 0). The results are compared with a tolerance because the rotation is rounded.
    root->transform()->localEulerAngles({0, 0, 90});
    const auto p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    // Reparenting keeps the world position by default.
    child->transform()->SetParent(nullptr);
    EXPECT_NEAR(child->transform()->position().y, 2, 1e-4);
    EXPECT_EQ(root->transform()->childCount(), 0);
    // Passing false turns off keeping the world position, so only the parent link and the sibling
    // order are checked afterwards.
    child->transform()->SetParent(root->transform(), false);
    EXPECT_EQ(root->transform()->Find("child"), child->transform());
    EXPECT_EQ(child->transform()->GetSiblingIndex(), 0);
    // No cycles.
    root->transform()->SetParent(child->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST(ObjectModel, EulerRoundTripsAndFindByPath) {
    // Different angle triples can describe one rotation. These come back unchanged, with negative
    // turns given as 0 to 360: 350 returns as 350, not -10.
    for (engine::Vector3 e : {engine::Vector3{30, 45, 60}, engine::Vector3{0, 270, 0}, engine::Vector3{350, 10, 5}}) {
        const auto back = engine::Quaternion::Euler(e).eulerAngles();
        EXPECT_NEAR(back.x, e.x, 1e-3);
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
    engine::Player player(Virtual());
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B", a->transform());
    auto* c = engine::GameObject::Create("C", b->transform());
    EXPECT_EQ(engine::GameObject::Find("A/B/C"), c);
    EXPECT_EQ(engine::GameObject::Find("C"), c);
    // C's own flag is still on; it drops out of the search because its parent is off.
    b->SetActive(false);
    EXPECT_EQ(engine::GameObject::Find("C"), nullptr);  // only active objects are found
    // The count includes the object itself: only A without inactive objects, and A, B and C with
    // them.
    EXPECT_EQ(a->GetComponentsInChildren<engine::Transform>(false).size(), 1u);
    EXPECT_EQ(a->GetComponentsInChildren<engine::Transform>(true).size(), 3u);
}

TEST(ObjectModel, LayersByNameAndMask) {
    EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Nope"), -1);
    engine::LayerMask::SetLayerName(9, "Player");
    EXPECT_EQ(engine::LayerMask::LayerToName(9), "Player");
    // Each known name sets the bit of its layer, 32 + 512 = 544. The unknown name adds no bit,
    // although NameToLayer gives -1 for it.
    EXPECT_EQ(engine::LayerMask::GetMask("UI", "Player", "Nope"), (1 << 5) | (1 << 9));
}

}  // namespace

#include "engine/assets/TextAsset.h"

namespace {

// The shared_ptr still owns the asset when the Ref is checked, so a Ref turns null because its
// target was destroyed, not because the memory was freed.
TEST(ObjectModel, DestroyingAnAssetReleasesItAtOnce) {
    auto asset = std::make_shared<engine::TextAsset>("t", std::string_view("text"));
    engine::Ref<engine::TextAsset> ref(asset.get());
    engine::Object::Destroy(asset.get());
    EXPECT_FALSE(ref);
}

}  // namespace
