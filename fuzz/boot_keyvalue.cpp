// The boot's key=value reader gets gameDefine and version texts from the package and the out directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/text/Str.h"
#include "shell/boot/KeyValueText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : vorn::KeyValueText::Read(input)) {
        // A pair never spans lines, and both sides come back trimmed.
        if (key.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n=") != std::string::npos) std::abort();
        if (key != engine::Str::Trim(key) || value != engine::Str::Trim(value)) std::abort();
    }
    return 0;
}
