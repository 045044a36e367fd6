// Object templates are read from bundle bytes: the value tree is decoded, then turned into a template whose
// references resolve to nothing. What decodes must encode again to a value that decodes the same.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/assets/AssetValue.h"
#include "engine/assets/ObjectTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto payload = engine::AssetValue::Decode(std::span(data, size));
    if (!payload) return 0;
    const auto unresolved = [](const engine::AssetRef&) { return std::shared_ptr<engine::Asset>(); };
    const auto decoded = engine::ObjectTemplate::Decode(*payload, unresolved);
    if (!decoded) return 0;
    const auto& tmpl = *decoded;
    const auto again = engine::ObjectTemplate::Decode(tmpl->Encode(), unresolved);
    if (!again || (*again)->root().name != tmpl->root().name ||
        (*again)->root().children.size() != tmpl->root().children.size() ||
        (*again)->root().components.size() != tmpl->root().components.size()) {
        __builtin_trap();
    }
    return 0;
}
