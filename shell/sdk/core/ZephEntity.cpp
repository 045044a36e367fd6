/*
 * Keeps an entity's open members in two separate maps, one for text and one for objects, and hands
 * JSON conversion to JsonImplWithNodeTree. Lookups by text also read the declared properties
 * through the class table.
 */
#include "shell/sdk/core/ZephEntity.h"

namespace ZephSDK {

const ZephClass& ZephEntity::Class() {
    // Built on the first call and constructed in place, which matters because the class's type
    // holds a pointer back to it.
    static const ZephClass c = ZephClass::Define<ZephEntity, void>("ZephEntity");
    return c;
}

void ZephEntity::fromJson(const ZephText& jsonStr) { JsonImplWithNodeTree::JsonStringToZephEntity(jsonStr, this); }

std::string ZephEntity::toJson() const { return JsonImplWithNodeTree::ZephEntityToJsonString(this, false, nullptr); }

ZephEntity& ZephEntity::put(std::string_view key, const ZephText& val) {
    _mapStr.Set(key, val);
    return *this;
}

ZephEntity& ZephEntity::put(std::string_view key, ZephText&& val) {
    _mapStr.Set(key, std::move(val));
    return *this;
}

ZephEntity& ZephEntity::putObj(std::string_view key, ZephValue val) {
    // Only the object map is checked, ignoring case; a text member of the same key does not count
    // as a duplicate.
    if (!_mapObj.Add(key, std::move(val))) throw ZephDuplicateKeyError(std::string(key));
    return *this;
}

ZephText ZephEntity::get(std::string_view key) const {
    // A text member that holds null ends the search here, so it hides a property or object member
    // of the same key.
    if (const ZephText* s = _mapStr.Find(key)) return *s;
    if (!key.empty()) {
        const auto& props = zephClass().properties();
        for (const ZephProperty* p : props)
            if (p->name == key) return TextOf(p->get(*this));
        for (const ZephProperty* p : props) {
            if (!CaseFold::Equals(p->name, key)) continue;
            ZephValue v = p->get(*this);
            if (!IsNullValue(v)) return TextOf(v);
        }
    }
    if (const ZephValue* o = _mapObj.Find(key); o && !IsNullValue(*o)) return TextOf(*o);
    return std::nullopt;
}

ZephValue ZephEntity::getObj(std::string_view key) const {
    if (const ZephValue* o = _mapObj.Find(key)) return *o;
    return {};
}

ZephEntity& ZephEntity::from(const ZephEntity* param) {
    if (param != nullptr) fromJson(param->toJson());
    return *this;
}

const ZephType* ZephEntity::getParseKeyType(std::string_view key) const {
    if (const ZephType* const* t = _mapKeyType.Find(key)) return *t;
    return nullptr;
}

std::string ZephEntity::listToString(const ZephList* list) { return JsonImplWithNodeTree::listToString(list); }

std::shared_ptr<ZephEntity> ZephEntity::FromJson(const ZephText& jsonStr) {
    auto e = std::make_shared<ZephEntity>();
    e->fromJson(jsonStr);
    return e;
}

}  // namespace ZephSDK
