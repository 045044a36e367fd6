#pragma once
// The JSON mapping of the SDK's entities over the JSON node tree: declared properties by their tables,
// open members by node kind. ZephJsonUtil and the entity's own operations are thin fronts over this.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/sdk/core/JSONNode.h"
#include "shell/sdk/core/JSONTree.h"
#include "shell/sdk/core/ZephKeyMarker.h"
#include "shell/sdk/core/ZephProperty.h"
#include "shell/sdk/core/ZephValue.h"

namespace ZephSDK {

class ZephEntity;

class JsonImplWithNodeTree {
public:
    // Writes to the engine log at plain level.
    static void LogErr(std::string_view str);

    // "[" + the elements' text forms joined by "," + "]", each written verbatim; a null list gives "[]".
    static std::string listToString(const ZephList* list);
    template <typename T>
    static std::string listToString(const std::vector<T>& list) {
        auto value = ZephValueTraits<std::optional<std::vector<T>>>::ToValue(list);
        return listToString(std::get<std::shared_ptr<ZephList>>(value).get());
    }

    // Elements of a JSON array text as values of `elementType`; empty on malformed text or a non-array root.
    static std::shared_ptr<ZephList> parseList(const ZephType& elementType, const ZephText& jsonArrStr);
    template <typename T>
    static std::vector<T> parseList(const ZephText& jsonArrStr) {
        std::vector<T> out;
        auto list = parseList(ZephValueTraits<T>::Type(), jsonArrStr);
        out.reserve(list->items.size());
        std::string err;
        for (auto& v : list->items) {
            T x{};
            if (ZephValueTraits<T>::FromValue(v, x, err)) out.push_back(std::move(x));
        }
        return out;
    }

    static void JsonStringToZephEntity(const ZephText& jsonStr, ZephEntity* obj);
    static std::string ZephEntityToJsonString(const ZephEntity* obj, bool withNull, const ZephMarkerType* jsonOutAttrType);
    static void JSONObjectToZephEntity(JSONNode json, ZephEntity* obj);

    // Each returns whether it accepted the type. JSONNodeToList accepts every list type; for a node that is
    // null or not an array it produces no list (`outObj` stays empty).
    static bool JSONNodeToBaseType(JSONNode jsonNode, const ZephType& type, ZephValue& outObj);
    static bool JSONNodeToList(JSONNode jsonNode, const ZephType& type, std::optional<ZephValue>& outObj);

    static bool BaseTypeAddToJSONNode(JSONTree& json, const ZephType& type, std::string_view key, const ZephValue& val,
                                      bool withNull, const ZephMarkerType* jsonOutAttrType);
    static bool ListAddToJSONNode(JSONTree& json, const ZephType& type, std::string_view key, const ZephValue& val,
                                  bool withNull, const ZephMarkerType* jsonOutAttrType);
    static JSONTree ZephEntityToJSONObject(const ZephEntity* obj, bool withNull, const ZephMarkerType* jsonOutAttrType);
};

}  // namespace ZephSDK
