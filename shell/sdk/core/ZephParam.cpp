#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

const ZephClass& ZephParam::Class() {
    static const ZephClass c = ZephClass::Define<ZephParam, ZephEntity>("ZephParam");
    return c;
}

void ZephParam::fromJson(const ZephText& jsonStr) {
    // An empty text reads as nothing, like null: records parsed from "" stay empty.
    if (!jsonStr || jsonStr->empty()) return;
    if (jsonStr->size() > 1 && jsonStr->front() == '{') JsonImplWithNodeTree::JsonStringToZephEntity(jsonStr, this);
    else putResult(jsonStr);
}

}  // namespace ZephSDK
