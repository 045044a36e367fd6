/*
 * Forwards to JsonImplWithNodeTree and holds no state, so callers need not name the
 * implementation.
 */
#pragma once
// Static front over the JSON mapping.
#include "shell/sdk/core/ZephEntity.h"

namespace ZephSDK {

struct ZephJsonUtil {
    static void JsonStringToZephEntity(const ZephText& jsonStr, ZephEntity* obj) {
        JsonImplWithNodeTree::JsonStringToZephEntity(jsonStr, obj);
    }
    // The false in second place is the one argument fixed here; the object and the marker type
    // pass through as given.
    static std::string ZephEntityToJsonStringWithoutNull(const ZephEntity* obj, const ZephMarkerType* jsonOutAttrType) {
        return JsonImplWithNodeTree::ZephEntityToJsonString(obj, false, jsonOutAttrType);
    }
    template <typename T>
    static std::vector<T> parseList(const ZephText& jsonArrStr) {
        return JsonImplWithNodeTree::parseList<T>(jsonArrStr);
    }
    template <typename T>
    static std::string listToString(const std::vector<T>& list) {
        return JsonImplWithNodeTree::listToString(list);
    }
};

}  // namespace ZephSDK
