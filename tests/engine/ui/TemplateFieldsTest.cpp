// UI components made from object templates: asset references (sprite, font) and plain fields land in the
// components, and the components own the assets they were given.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/Font.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TemplateInstance.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "UiTestScene.h"

namespace engine::test {
namespace {

// Reads the font file whole, as raw bytes. A file that can't be opened reports nothing here: the
// stream is at its end at once and the vector comes back empty.
std::vector<std::uint8_t> FontBytes() {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fonts/DejaVuSans-subset.ttf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The base class resets the world around each test and supplies the canvas object under which the
// template is instantiated.
class UiTemplate : public UiTestScene {};

TEST_F(UiTemplate, AssetReferencesAndFieldsReachTheComponents) {
    auto texture = std::make_shared<Texture2D>(4, 4);
    auto sprite = Sprite::Create(texture, {0, 0, 4, 2});
    auto font = std::make_shared<Font>("gamefont", FontBytes());
    // The same two references go into the component fields and into AddResolved further down. That
    // pairing is what leads from a field to its asset, so a reference changed in one place only
    // would leave the field without its sprite or font.
    const AssetRef spriteRef{"", "bar", AssetType::Sprite}, fontRef{"", "gamefont", AssetType::Font};

    TemplateNode root;
    root.name = "View";
    TemplateComponent rect{"RectTransform", AssetValue()};
    root.components.push_back(rect);
    TemplateComponent image{"Image", AssetValue()};
    image.fields.Set("sprite", spriteRef);
    image.fields.Set("raycastTarget", false);
    root.components.push_back(image);
    TemplateNode label;
    label.name = "Text";
    label.components.push_back({"RectTransform", AssetValue()});
    TemplateComponent text{"Text", AssetValue()};
    text.fields.Set("font", fontRef);
    text.fields.Set("text", "加载");
    text.fields.Set("fontSize", 22);
    label.components.push_back(text);
    // push_back stores a copy, so the label has to be complete, with both its components, before
    // it joins the root.
    root.children.push_back(label);
    auto tmpl = std::make_shared<ObjectTemplate>(root);
    tmpl->AddResolved(spriteRef, sprite);
    tmpl->AddResolved(fontRef, font);

    GameObject* go = TemplateInstantiator::Instantiate(tmpl, canvasObject->transform());
    ASSERT_TRUE(go);
    auto* img = go->GetComponent<Image>();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->sprite(), sprite);
    EXPECT_FALSE(img->raycastTarget());
    // The root node has one child node, the label, so its object is child 0 of the new transform.
    auto* txt = go->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->font(), font);
    EXPECT_EQ(txt->text(), "加载");
    EXPECT_EQ(txt->fontSize(), 22);
    EXPECT_TRUE(txt->fontFace());
    // The image shares ownership of its sprite: dropping every other handle leaves it usable.
    std::weak_ptr<Sprite> weak = sprite;
    sprite.reset();
    tmpl.reset();
    // The local handle and the template are gone by now. The instance component goes too, so that
    // it can't be what keeps the sprite alive, while the object and its Image stay for the checks
    // below.
    Object::DestroyImmediate(go->GetComponent<TemplateInstance>());
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(img->sprite().get(), weak.lock().get());
}

}  // namespace
}  // namespace engine::test
