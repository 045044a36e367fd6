/*
 * Rebuilds a placed object's preview from its type and id. Init removes the old children, looks
 * the pair up through MonsterTypeAttribute, names the object and instantiates the configured model
 * beneath it. UpdateYRotation then turns that model without a rebuild.
 */
#include "shell/map/ObjInfo.h"

#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "shell/map/MonsterTypeAttribute.h"

// Type goes through its integer accessors, while Prefab, config and CachedGo are not registered
// because Init derives them.
VORN_COMPONENT(vorn::ObjInfo, engine::Field("TypeId", &vorn::ObjInfo::TypeId),
               engine::Field("YRotation", &vorn::ObjInfo::YRotation), engine::Field("ToMapId", &vorn::ObjInfo::ToMapId),
               engine::Field("ToX", &vorn::ObjInfo::ToX), engine::Field("ToY", &vorn::ObjInfo::ToY),
               engine::Field("TransType", &vorn::ObjInfo::TransType), engine::Field("Params", &vorn::ObjInfo::Params),
               engine::Field("MapId", &vorn::ObjInfo::MapId),
               engine::Property("Type", &vorn::ObjInfo::TypeValue, &vorn::ObjInfo::TypeValue))

namespace vorn {

std::string ObjTypeName(ObjType type) {
    switch (type) {
        case ObjType::Unchosen: return "请选择类型";
        case ObjType::Teleport: return "跳转点";
        case ObjType::Monster: return "怪物";
        case ObjType::SpawnPoint: return "出生点";
        case ObjType::Collectible: return "采集物";
        case ObjType::Npc: return "Npc";
    }
    // Reached only by values that match no enumerator, such as 4, which gives "4".
    return std::to_string(static_cast<int>(type));
}

void ObjInfo::Init() {
    Prefab.reset();
    engine::Transform* self = transform();
    std::vector<engine::GameObject*> children;
    // The children are collected first, because destroying one while walking by index would shift
    // the rest.
    for (int i = 0; i < self->childCount(); ++i) children.push_back(self->GetChild(i)->gameObject());
    for (engine::GameObject* child : children) engine::Object::DestroyImmediate(child);
    // The cached model was one of the children just destroyed, so the pointer must not outlive
    // them.
    CachedGo = nullptr;
    config = MonsterTypeAttribute::GetConfigByTypeId(static_cast<int>(Type), TypeId);
    if (config) {
        if (!config->Prefab.empty()) Prefab = engine::Resources::Load<engine::ObjectTemplate>(config->Prefab);
        gameObject()->name(config->name);
    } else {
        gameObject()->name(ObjTypeName(Type));
    }
    // Without a model the object keeps its new name and shows nothing.
    if (!Prefab) return;
    CachedGo = engine::TemplateInstantiator::Instantiate(Prefab, self);
    if (!CachedGo) return;
    CachedGo->transform()->localPosition(engine::Vector3{});
    CachedGo->transform()->localEulerAngles(engine::Vector3{0, static_cast<float>(YRotation), 0});
}

// Turns only the shown model; the YRotation field is unchanged, and the next Init applies that
// field again.
void ObjInfo::UpdateYRotation(int yRot) {
    if (CachedGo) CachedGo->transform()->localEulerAngles(engine::Vector3{0, static_cast<float>(yRot), 0});
}

}  // namespace vorn
