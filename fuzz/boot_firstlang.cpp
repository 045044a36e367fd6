// The boot's language text is content shipped with the package.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/common/FirstLang.h"
#include "shell/common/TxtConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    vorn::FirstLang::Clear();
    try {
        vorn::FirstLang::Apply(input);
    } catch (const vorn::TxtConfigDuplicateKey&) {
        if (!vorn::FirstLang::FIRST_MSG_4.empty()) std::abort();  // a refused text sets nothing
        return 0;
    }
    if (vorn::FirstLang::FIRST_MSG_4.find_first_of("\r\n") != std::string::npos) std::abort();
    return 0;
}
