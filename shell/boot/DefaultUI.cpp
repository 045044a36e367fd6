/*
 * Builds plain UI texts and images in code for callers that have no template. Text creation is
 * layered: the one-argument CreateText makes the object and ends in SetDefaultTextValues for
 * colour and font, and the overload with a parent calls it, then adds layer, alignment and
 * placement. No pointer is kept here, so what becomes of an object is up to the caller.
 */
#include "shell/boot/DefaultUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/common/GameSetting.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/resources/CommonUtil.h"

namespace vorn {

engine::Text* DefaultUI::CreateText(int fontSize) {
    engine::GameObject* go = engine::GameObject::Create("Text");
    go->AddComponent<engine::RectTransform>()->sizeDelta(s_ThickElementSize);
    auto* lbl = go->AddComponent<engine::Text>();
    lbl->fontSize(fontSize);
    lbl->text("New Text");
    lbl->raycastTarget(false);
    lbl->supportRichText(false);
    SetDefaultTextValues(lbl);
    return lbl;
}

engine::Text* DefaultUI::CreateText(engine::Transform* parent, int fontSize) {
    engine::Text* lbl = CreateText(fontSize);
    engine::GameObject* go = lbl->gameObject();
    go->layer(GameSetting::LAYER_VALUE_UI);
    lbl->alignment(engine::TextAnchor::MiddleCenter);
    // With true the world placement is kept, so the new parent's scale and position would show up
    // in the local values; the two lines below must therefore come after this one.
    go->transform()->SetParent(parent, true);
    go->transform()->localScale({1, 1, 1});
    go->transform()->localPosition({0, 0, 0});
    return lbl;
}

void DefaultUI::SetDefaultTextValues(engine::Text* lbl) {
    if (!lbl) return;
    lbl->color(s_TextDefaultColor);
    // The font is read at this moment, so a text made before GameFont is set does not pick it up
    // later.
    lbl->font(CommonUtil::GameFont);
}

engine::Image* DefaultUI::CreateImage(engine::Transform* parent, const std::string& atlasName,
                                      const std::string& spriteName) {
    engine::GameObject* go = engine::GameObject::Create("Image");
    go->layer(GameSetting::LAYER_VALUE_UI);
    go->AddComponent<engine::RectTransform>()->sizeDelta(s_ImageElementSize);
    auto* image = go->AddComponent<engine::Image>();
    image->raycastTarget(false);
    go->transform()->SetParent(parent, false);
    if (!spriteName.empty()) AtlasUtil::SetSprite(image, atlasName, spriteName, true);
    return image;
}

}  // namespace vorn
