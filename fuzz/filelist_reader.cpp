// File lists come from the package, the out directory and the CDN. Whatever the reader accepts must be
// written back by the writer into a text that reads the same.
#include <cstdint>
#include <string_view>

#include "shell/common/FirstUtil.h"
#include "shell/common/content/FileList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vorn::FirstUtil::ReadAllLines(text);
    const auto first = vorn::FileList::Parse(text);
    const auto again = vorn::FileList::Parse(vorn::FileList::Write(first.entries));
    if (again.entries.size() != first.entries.size()) __builtin_trap();
    for (std::size_t i = 0; i < first.entries.size(); ++i) {
        const auto& a = first.entries[i];
        const auto& b = again.entries[i];
        if (a.name != b.name || a.crc != b.crc || b.sizeKB.value_or(0) != a.sizeKB.value_or(0) || b.sizeKB.value_or(0) < 0) {
            __builtin_trap();
        }
    }
    return 0;
}
