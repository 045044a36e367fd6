#pragma once
// Base of every value that crosses the publisher SDK's boundaries: a record with open text and object
// members plus the typed properties its class declares, converted to and from JSON text.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/sdk/core/JsonImplWithNodeTree.h"
#include "shell/sdk/core/ZephCaseMap.h"
#include "shell/sdk/core/ZephClass.h"
#include "shell/sdk/core/ZephNumberText.h"
#include "shell/sdk/core/ZephProperty.h"
#include "shell/sdk/core/ZephValue.h"

namespace ZephSDK {

// putObj of a key that is already there; reaches the caller (also out of fromJson).
class ZephDuplicateKeyError : public std::runtime_error {
public:
    explicit ZephDuplicateKeyError(const std::string& key)
        : std::runtime_error("An item with the same key has already been added. Key: " + key) {}
};

class ZephEntity {
public:
    ZephEntity() = default;
    ZephEntity(const ZephEntity&) = default;
    ZephEntity& operator=(const ZephEntity&) = default;
    virtual ~ZephEntity() = default;

    static const ZephClass& Class();
    virtual const ZephClass& zephClass() const { return Class(); }

    // Virtual operations in the SDK's slot order.
    virtual std::string ToString() const { return toJson(); }
    // Merges the members of a JSON object text into this entity (nothing is cleared first).
    virtual void fromJson(const ZephText& jsonStr);
    virtual std::string toJson() const;

    // Open text members. A null value is kept (and read back as null).
    ZephEntity& put(std::string_view key, const ZephText& val);
    ZephEntity& put(std::string_view key, const std::string& val) { return put(key, ZephText(val)); }
    ZephEntity& put(std::string_view key, std::string&& val) { return put(key, ZephText(std::move(val))); }
    ZephEntity& put(std::string_view key, ZephText&& val);
    ZephEntity& put(std::string_view key, std::string_view val) { return put(key, ZephText(std::string(val))); }
    ZephEntity& put(std::string_view key, const char* val) { return put(key, val ? ZephText(val) : ZephText()); }
    ZephEntity& put(std::string_view key, std::nullopt_t) { return put(key, ZephText()); }
    // Open object members; a key already present throws ZephDuplicateKeyError.
    ZephEntity& putObj(std::string_view key, ZephValue val);

    // Text lookup: open text member, then declared property (exact name, then ignoring case), then open
    // object member; null when none.
    ZephText get(std::string_view key) const;
    template <typename T>
    T get(std::string_view key, T defaultValue) const {
        return parseValue<T>(get(key), std::move(defaultValue));
    }
    // Removes an open member (text and object) of that key.
    ZephEntity& remove(std::string_view key) {
        _mapStr.Remove(key);
        _mapObj.Remove(key);
        return *this;
    }
    // The open object member, or a null value.
    ZephValue getObj(std::string_view key) const;
    template <typename R>
    std::shared_ptr<R> getObjAs(std::string_view key) const {
        auto v = getObj(key);
        if (auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&v)) return std::dynamic_pointer_cast<R>(*e);
        return nullptr;
    }

    // Merges `param`'s members into this entity through its JSON text.
    ZephEntity& from(const ZephEntity* param);

    const ZephType* getParseKeyType(std::string_view key) const;
    const ZephMarkerType* getCustomAttributeJsonKey() const { return _attrJsonKeyType; }
    const ZephMarkerType* getCustomAttributeJsonKeyIn() const { return _attrJsonKeyInType; }
    const ZephMarkerType* getCustomAttributeJsonKeyOut() const { return _attrJsonKeyOutType; }
    const ZephCaseMap<ZephText>& getDictionary() const { return _mapStr; }
    const ZephCaseMap<ZephValue>& getDictionaryObj() const { return _mapObj; }

    template <typename T>
    static std::vector<T> parseList(const ZephText& jsonArrStr);
    template <typename T>
    static std::string listToString(const std::vector<T>& list);
    static std::string listToString(const ZephList* list);

    // Value parsing: null gives the default; numbers that do not parse give the default; a boolean is
    // true for "true" (any case) or "1"; a record type is filled from the text as JSON.
    template <typename T>
    static T parseValue(const ZephText& str, T defaultValue);

    // Conversions: a null entity gives null text; text gives a new entity read from it.
    static ZephText ToJson(const ZephEntity* entity) { return entity ? ZephText(entity->toJson()) : ZephText(); }
    static std::shared_ptr<ZephEntity> FromJson(const ZephText& jsonStr);

protected:
    friend class ZephParsedCopy;  // fills fresh entities member by member, keys known to be new
    ZephCaseMap<const ZephType*> _mapKeyType;
    const ZephMarkerType* _attrJsonKeyType = nullptr;
    const ZephMarkerType* _attrJsonKeyInType = nullptr;
    const ZephMarkerType* _attrJsonKeyOutType = nullptr;
    ZephCaseMap<ZephText> _mapStr;
    ZephCaseMap<ZephValue> _mapObj;
};


template <typename T>
std::vector<T> ZephEntity::parseList(const ZephText& jsonArrStr) {
    return JsonImplWithNodeTree::parseList<T>(jsonArrStr);
}

template <typename T>
std::string ZephEntity::listToString(const std::vector<T>& list) {
    return JsonImplWithNodeTree::listToString(list);
}

template <typename T>
T ZephEntity::parseValue(const ZephText& str, T defaultValue) {
    if (!str) return defaultValue;
    if constexpr (std::is_same_v<T, std::string>) {
        return *str;
    } else if constexpr (std::is_same_v<T, ZephText>) {
        return str;
    } else if constexpr (std::is_same_v<T, bool>) {
        return CaseFold::Equals(*str, "true") || *str == "1";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        T v{};
        return NumberText::ParseInt32(*str, v) ? v : defaultValue;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        T v{};
        return NumberText::ParseInt64(*str, v) ? v : defaultValue;
    } else if constexpr (std::is_same_v<T, float>) {
        T v{};
        return NumberText::ParseFloat(*str, v) ? v : defaultValue;
    } else if constexpr (std::is_same_v<T, double>) {
        T v{};
        return NumberText::ParseDouble(*str, v) ? v : defaultValue;
    } else if constexpr (requires { typename T::element_type; } &&
                         std::is_base_of_v<ZephEntity, typename T::element_type>) {
        auto r = std::make_shared<typename T::element_type>();
        r->fromJson(str);
        return r;
    } else {
        return defaultValue;
    }
}

}  // namespace ZephSDK
