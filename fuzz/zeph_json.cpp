// Arbitrary text read as SDK parameters and results, then written back and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/Debug.h"
#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/core/ZephResult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Debug::SetConsoleQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        ZephSDK::ZephParam p(text);
        const std::string json = p.toJson();
        // The direct writer and the node tree agree byte for byte.
        if (json != ZephSDK::JsonImplWithNodeTree::ZephEntityToJSONObject(&p, false, nullptr).ToString()) __builtin_trap();
        ZephSDK::ZephParam again(json);
        // What one entity wrote, another reads to the same text.
        if (again.toJson() != json) __builtin_trap();
        (void)p.get("_id_");
        (void)p.get<int>("code", 0);
    } catch (const ZephSDK::ZephDuplicateKeyError&) {
        // Keys that differ only in case collide in the open maps; reaching the caller is the contract.
    }
    try {
        ZephSDK::ZephResult r(text);
        (void)r.toJson();
        if (r.data) (void)r.data->toJson();
    } catch (const ZephSDK::ZephDuplicateKeyError&) {
    }
    return 0;
}
