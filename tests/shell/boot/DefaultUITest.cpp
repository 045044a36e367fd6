// The scripts' factory of plain texts and images.
#include <gtest/gtest.h>

#include "engine/assets/Font.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/boot/DefaultUI.h"
#include "shell/common/GameSetting.h"
#include "shell/resources/CommonUtil.h"

namespace vorn {
namespace {

// Fixture for the two globals the factory reads, the UI layer and the game font. They are static
// and outlive a test, so SetUp saves and replaces them and TearDown puts them back.
class DefaultUITest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLayer_ = GameSetting::LAYER_VALUE_UI;
        savedFont_ = CommonUtil::GameFont;
        GameSetting::LAYER_VALUE_UI = 5;
        CommonUtil::GameFont = std::make_shared<engine::Font>("gamefont", std::vector<std::uint8_t>{});
        parent_ = engine::GameObject::Create("panel");
        parent_->AddComponent<engine::RectTransform>();
        // Scale and offset are chosen so that parenting errors show. An object of scale one at the
        // world origin that kept its world pose under this parent would get local scale 0.5 and
        // local position (-15, -20, 0), not one and zero.
        parent_->transform()->localScale({2, 2, 2});
        parent_->transform()->localPosition({30, 40, 0});
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(parent_);
        GameSetting::LAYER_VALUE_UI = savedLayer_;
        CommonUtil::GameFont = savedFont_;
    }
    int savedLayer_ = 0;
    std::shared_ptr<engine::Font> savedFont_;
    engine::GameObject* parent_ = nullptr;
};

TEST_F(DefaultUITest, TextUnderParentIsCentredPlainAndInTheGameFont) {
    engine::Text* lbl = DefaultUI::CreateText(parent_->transform(), 24);
    ASSERT_NE(lbl, nullptr);
    engine::GameObject* go = lbl->gameObject();
    EXPECT_EQ(go->name(), "Text");
    EXPECT_EQ(lbl->text(), "New Text");
    EXPECT_EQ(lbl->fontSize(), 24);
    EXPECT_EQ(lbl->font(), CommonUtil::GameFont);
    EXPECT_EQ(lbl->color(), DefaultUI::s_TextDefaultColor);
    EXPECT_FALSE(lbl->raycastTarget());
    EXPECT_FALSE(lbl->supportRichText());
    EXPECT_EQ(lbl->alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(go->transform()->parent(), parent_->transform());
    // Whatever the parent's scale and place, the text sits at its origin at scale one.
    EXPECT_EQ(go->transform()->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(go->transform()->localPosition(), (engine::Vector3{0, 0, 0}));

    // The overload without a parent. Its text stays on layer 0 although the UI layer is 5, and
    // since it hangs under nothing, destroying parent_ would not remove it, so the test destroys
    // it itself.
    engine::Text* loose = DefaultUI::CreateText(DefaultUI::TextDefaultFontSize);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_EQ(loose->fontSize(), 20);
    EXPECT_EQ(loose->gameObject()->layer(), 0);
    engine::Object::DestroyImmediate(loose->gameObject());
}

TEST_F(DefaultUITest, ImageWithoutSpriteOrWithUnknownAtlasIsPlain) {
    // Both names must end the same way: a usable Image with a null sprite, never a null Image. The
    // images stay under parent_ and go with it in TearDown.
    for (const char* sprite : {"", "nothing_here"}) {
        engine::Image* image = DefaultUI::CreateImage(parent_->transform(), "lib/atlas/none/none_atlas", sprite);
        ASSERT_NE(image, nullptr) << sprite;
        EXPECT_EQ(image->gameObject()->name(), "Image");
        EXPECT_EQ(image->gameObject()->layer(), 5);
        EXPECT_FALSE(image->raycastTarget());
        EXPECT_EQ(image->sprite(), nullptr);
        EXPECT_EQ(image->transform()->parent(), parent_->transform());
        // With no sprite to take a size from, the element has the factory's default size.
        EXPECT_EQ(image->rectTransform()->sizeDelta(), DefaultUI::s_ImageElementSize);
    }
}

}  // namespace
}  // namespace vorn
