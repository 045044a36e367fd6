// The package and anything unpacked from the CDN are zip archives; the reader must refuse damaged ones
// cleanly and never read past an entry, whatever its table claims.
#include <cstdint>
#include <vector>

#include "engine/io/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto opened = engine::ZipArchive::OpenMemory(std::vector<std::uint8_t>(data, data + size));
    if (!opened) return 0;
    const auto& archive = *opened;
    for (const auto& name : archive->EntryNames()) {
        if (!archive->Contains(name)) __builtin_trap();
        const auto announced = archive->EntrySize(name);
        const auto bytes = archive->Read(name, 1 << 20);
        if (bytes && announced && bytes->size() != *announced) __builtin_trap();
    }
    return 0;
}
