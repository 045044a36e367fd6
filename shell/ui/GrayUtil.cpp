/*
 * Switches graphics between one cached gray material and their own default. GrayOne and Gray both
 * go through Apply, and the material is kept in the static state, so later calls reuse it. GrayOne
 * changes only the material, while Gray also decides whether each graphic remains a raycast
 * target.
 */
#include "shell/ui/GrayUtil.h"

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "shell/resources/CommonUtil.h"

namespace vorn {
namespace {

const std::shared_ptr<engine::Material>& GrayMaterial() {
    auto& mat = GrayUtil::state()._grayMat;
    if (!mat) {
        // If no shader is found the cache stays empty, and the next call that needs the material
        // tries again.
        if (auto shader = CommonUtil::GetShader("UI/Gray", std::string(GrayUtil::GrayShaderPath)))
            mat = std::make_shared<engine::Material>(shader);
    }
    return mat;
}

void Apply(engine::Graphic* graphic, bool isGray) {
    graphic->material(isGray ? GrayMaterial() : graphic->defaultMaterial());
}

}  // namespace

GrayUtilState& GrayUtil::state() {
    static GrayUtilState s;
    return s;
}

void GrayUtil::GrayOne(engine::GameObject* go, bool isGray) {
    if (!go) return;
    if (auto* graphic = go->GetComponent<engine::Graphic>()) Apply(graphic, isGray);
}

void GrayUtil::Gray(engine::GameObject* go, bool isGray, bool canClick) {
    if (!go) return;
    for (engine::Graphic* graphic : go->GetComponentsInChildren<engine::Graphic>()) {
        Apply(graphic, isGray);
        // Only gray with canClick false gives false here; turning gray off writes true, whatever
        // the graphic had before.
        graphic->raycastTarget(!isGray || canClick);
    }
}

void GrayUtil::Gray(engine::Button* button, bool isGray, bool canClick) {
    if (button) Gray(button->gameObject(), isGray, canClick);
}

}  // namespace vorn
