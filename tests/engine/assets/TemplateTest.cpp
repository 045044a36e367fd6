/*
 * Checks how an ObjectTemplate becomes live game objects. A probe component with registered fields
 * receives the values, and PanelTemplate describes a small tree that uses them. Most of the
 * expected results follow from that one tree: field values, references to assets and to objects of
 * the same instance, and the handling of unknown names. The tests either load the template from a
 * bundle, which lets its asset references resolve, or pass it to TemplateInstantiator directly.
 * They share the global World, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "BundleTestUtil.h"
#include "engine/assets/AssetFields.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TemplateInstance.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"

namespace probe {

// A component with one field of each kind a template can set.
class TemplateProbe : public engine::Behaviour {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    engine::Vector3 offset;
    engine::Color tint;
    std::vector<int> steps;
    // A raw pointer does not keep the sprite alive, unlike sharedIcon and sprites below, so all
    // three forms of asset reference are covered.
    engine::Sprite* icon = nullptr;
    engine::Object* target = nullptr;
    std::shared_ptr<engine::Sprite> sharedIcon;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    // Awake copies count into this field. A value of -1 means Awake has not run, and 0 would mean
    // it ran before the template's fields were set.
    int countSeenInAwake = -1;
    void Awake() override { countSeenInAwake = count; }
};

}  // namespace probe

// Links the field names used in templates to the members. Templates refer to the component as
// "TemplateProbe", without the namespace. A member that is not listed here, such as
// countSeenInAwake, cannot be set from a template.
VORN_COMPONENT(probe::TemplateProbe, engine::Field("count", &probe::TemplateProbe::count),
               engine::Field("speed", &probe::TemplateProbe::speed), engine::Field("label", &probe::TemplateProbe::label),
               engine::Field("flag", &probe::TemplateProbe::flag), engine::Field("offset", &probe::TemplateProbe::offset),
               engine::Field("tint", &probe::TemplateProbe::tint), engine::Field("steps", &probe::TemplateProbe::steps),
               engine::Field("icon", &probe::TemplateProbe::icon), engine::Field("target", &probe::TemplateProbe::target),
               engine::Field("sharedIcon", &probe::TemplateProbe::sharedIcon),
               engine::Field("sprites", &probe::TemplateProbe::sprites))

using namespace engine;
using probe::TemplateProbe;

namespace {

// Wraps numbers in a map with one key, for example {"$vector3": [1, 2, 3]}. The key tells the
// instantiator which type to build from the plain list.
AssetValue Tagged(const char* tag, std::initializer_list<double> values) {
    AssetValue list = AssetValue::MakeArray();
    for (double d : values) list.Push(d);
    AssetValue v;
    v.Set(tag, std::move(list));
    return v;
}

// Describes Panel with a child Bar, which is inactive and has a child Fill. The tests depend on
// these details: the counts 3 and 9 tell the two probes apart, and one unknown field and one
// unknown component produce exactly two warnings.
std::shared_ptr<ObjectTemplate> PanelTemplate() {
    TemplateNode root;
    root.name = "Panel";
    root.layer = 5;
    root.tag = "UI";
    TemplateComponent transform{"Transform", AssetValue()};
    transform.fields.Set("localPosition", Tagged("$vector3", {1, 2, 3}));
    root.components.push_back(transform);
    TemplateComponent p{"TemplateProbe", AssetValue()};
    p.fields.Set("count", 3);
    p.fields.Set("speed", 1.5);
    p.fields.Set("label", "血量");
    p.fields.Set("flag", true);
    p.fields.Set("offset", Tagged("$vector3", {0, -1, 0.5}));
    p.fields.Set("tint", Tagged("$color", {1, 0, 0, 0.5}));
    AssetValue steps = AssetValue::MakeArray();
    steps.Push(4);
    steps.Push(5);
    p.fields.Set("steps", std::move(steps));
    // This reference resolves to the sprite named "icon" in the bundle the template was loaded
    // from.
    p.fields.Set("icon", AssetRef{"", "icon", AssetType::Sprite});
    p.fields.Set("sharedIcon", AssetRef{"", "icon", AssetType::Sprite});
    AssetValue sprites = AssetValue::MakeArray();
    sprites.Push(AssetRef{"", "icon", AssetType::Sprite});
    // No bundle in these tests has this sprite. It must leave an empty entry in the list, so that
    // later entries would keep their positions.
    sprites.Push(AssetRef{"", "missing", AssetType::Sprite});
    p.fields.Set("sprites", std::move(sprites));
    AssetValue target;
    // The path consists of child indexes from the root: 0 is Bar, and its child 0 is Fill. The
    // $component key then picks Fill's TemplateProbe and not the object itself.
    target.Set("$object", "0/0");
    target.Set("$component", "TemplateProbe");
    p.fields.Set("target", std::move(target));
    p.fields.Set("noSuchField", 1);
    root.components.push_back(p);
    root.components.push_back({"NoSuchComponent", AssetValue()});
    TemplateNode bar;
    bar.name = "Bar";
    bar.active = false;
    TemplateNode fill;
    fill.name = "Fill";
    TemplateComponent fp{"TemplateProbe", AssetValue()};
    fp.fields.Set("count", 9);
    fill.components.push_back(fp);
    bar.children.push_back(fill);
    // push_back stores a copy, so a child has to be complete before it is added to its parent.
    // That is why fill is finished first, then bar, then root.
    root.children.push_back(bar);
    auto t = std::make_shared<ObjectTemplate>(root);
    return t;
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { World::Get().Reset(); }
    void TearDown() override {
        // Passing false leaves loaded assets alone while objects in the world may still use them;
        // the world is cleared right after.
        AssetBundle::UnloadAllAssetBundles(false);
        World::Get().Reset();
    }
};

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithFieldsSetBeforeAwake) {
    auto tex = std::make_shared<Texture2D>(8, 8);
    tex->name("atlas");
    auto sprite = Sprite::Create(tex, Rect{0, 0, 4, 4});
    sprite->name("icon");
    // The bundle holds the texture, the sprite cut from it and the template, so the references can
    // be resolved without another bundle. The template was given no name of its own and is found
    // under its root node's name.
    auto bundle = AssetBundle::LoadFromMemory(vorn_test::BuildBundle("ui/panel.ab", {tex, sprite, PanelTemplate()})).value_or(nullptr);
    ASSERT_TRUE(bundle);
    auto tmpl = bundle->LoadAsset<ObjectTemplate>("Panel");
    ASSERT_TRUE(tmpl);

    std::vector<std::string> warnings;
    // The subscription has to exist before Instantiate, because that is when the warnings are
    // logged.
    auto sub = Debug::Subscribe([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(text);
    });
    GameObject* go = TemplateInstantiator::Instantiate(tmpl);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "Panel");
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(go->tag(), "UI");
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 2, 3}));
    auto* p = go->GetComponent<TemplateProbe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->countSeenInAwake, 3) << "fields are set before Awake";
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "血量");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, (Vector3{0, -1, 0.5f}));
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(p->steps, (std::vector<int>{4, 5}));
    // Loading the sprite again must return the same object, so comparing pointers proves that the
    // instance shares the bundle's asset and has no copy of it.
    EXPECT_EQ(p->icon, bundle->LoadAsset<Sprite>("icon").get());
    EXPECT_EQ(p->sharedIcon, bundle->LoadAsset<Sprite>("icon")) << "shared fields share the loaded asset";
    ASSERT_EQ(p->sprites.size(), 2u);
    EXPECT_EQ(p->sprites[0], p->sharedIcon);
    EXPECT_FALSE(p->sprites[1]) << "an unresolved reference is an empty entry";
    ASSERT_EQ(go->transform()->childCount(), 1);
    GameObject* bar = go->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(bar->activeSelf());
    GameObject* fill = bar->transform()->GetChild(0)->gameObject();
    auto* fp = fill->GetComponent<TemplateProbe>();
    ASSERT_TRUE(fp);
    // Fill comes later in the tree than the component that refers to it, so the reference can be
    // resolved only once the whole tree exists.
    EXPECT_EQ(p->target, fp) << "references to objects of the same instance";
    EXPECT_EQ(fp->count, 9);
    // Fill is active itself, but its parent Bar is not. Its fields are set all the same, as the
    // count of 9 shows; only Awake is held back.
    EXPECT_EQ(fp->countSeenInAwake, -1) << "an inactive branch is not awoken";
    // The sprite reference that could not be resolved adds no warning, so the total stays at two.
    EXPECT_EQ(warnings.size(), 2u) << "unknown component and unknown field are reported";

    // Two instances are independent.
    GameObject* second = TemplateInstantiator::Instantiate(tmpl, go->transform());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->transform()->parent(), go->transform());
    // Both instances come from one template, but each must have its own component.
    EXPECT_NE(second->GetComponent<TemplateProbe>(), p);
}

TEST_F(TemplateTest, InstanceKeepsItsAssetsAfterTheBundleAndTemplateAreGone) {
    auto tex = std::make_shared<Texture2D>(8, 8);
    tex->name("atlas");
    auto sprite = Sprite::Create(tex, Rect{0, 0, 4, 4});
    sprite->name("icon");
    GameObject* go = nullptr;
    {
        // The block limits the lifetime of the bundle pointer, and the template is only a
        // temporary in the Instantiate call. The sprite and texture created above do not help the
        // instance, because it uses objects decoded from the bundle's bytes.
        auto bundle = AssetBundle::LoadFromMemory(vorn_test::BuildBundle("ui/panel.ab", {tex, sprite, PanelTemplate()})).value_or(nullptr);
        ASSERT_TRUE(bundle);
        go = TemplateInstantiator::Instantiate(bundle->LoadAsset<ObjectTemplate>("Panel"));
        // Unloading with false drops the bundle but leaves assets that are in use intact.
        bundle->Unload(false);
    }
    ASSERT_TRUE(go);
    auto* p = go->GetComponent<TemplateProbe>();
    ASSERT_TRUE(p->icon);
    EXPECT_TRUE(p->icon->alive());
    EXPECT_EQ(p->icon->rect().width, 4);
    // The sprite must in turn keep its texture, which no field of the probe refers to.
    ASSERT_TRUE(p->icon->texture());
    EXPECT_EQ(p->icon->texture()->width(), 8);
    EXPECT_TRUE(go->GetComponent<TemplateInstance>());
}

// A game object has one transform. When a template lists both a plain and a specialised one, the
// specialised one has to take its place, and children must be attached to the one that remains.
TEST_F(TemplateTest, SpecialisedTransformReplacesThePlainOne) {
    TemplateNode root;
    root.name = "Canvas";
    TemplateComponent plain{"Transform", AssetValue()};
    plain.fields.Set("localScale", Tagged("$vector3", {2, 2, 2}));
    TemplateComponent rect{"RectTransform", AssetValue()};
    rect.fields.Set("sizeDelta", Tagged("$vector2", {300, 40}));
    root.components = {plain, rect};
    TemplateNode child;
    child.name = "Label";
    root.children.push_back(child);
    GameObject* go = TemplateInstantiator::Instantiate(std::make_shared<ObjectTemplate>(root));
    ASSERT_TRUE(go);
    const auto* info = ComponentRegistry::Find("RectTransform");
    ASSERT_TRUE(info) << "the UI layer registers RectTransform";
    EXPECT_TRUE(info->isInstance(*go->transform()));
    // Reads the value back through the registered field, so the test needs no UI header.
    // FieldValue wraps the expected vector in the same form for the comparison.
    EXPECT_EQ(ComponentRegistry::Of(*go->transform())->FindField("sizeDelta")->get(*go->transform()).value,
              FieldValue(Vector2{300, 40}).value);
    // A child attached to the replaced transform would fail here.
    EXPECT_EQ(go->transform()->GetChild(0)->parent(), go->transform());
}

TEST_F(TemplateTest, DestroyedTemplateMakesNothing) {
    auto t = PanelTemplate();
    // The pointer stays valid but the asset behind it is destroyed, so a check for null alone
    // would not catch this case.
    t->DestroyAsset();
    EXPECT_EQ(TemplateInstantiator::Instantiate(t), nullptr);
    EXPECT_EQ(TemplateInstantiator::Instantiate(nullptr), nullptr);
}

}  // namespace
