// TxtConfig parses gameDefine texts from the package and the CDN's content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "shell/common/TxtConfig.h"

// Parses the input with TxtConfig and aborts when a result breaks its rules: Analyze succeeds
// after a load, keys and values are non-empty and free of line breaks, and keys contain no equals
// sign. A duplicate key or a value that isn't an integer is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    vorn::TxtConfig config;
    config.Load(input);
    try {
        if (!config.Analyze()) std::abort();  // a text was loaded
    } catch (const vorn::TxtConfigDuplicateKey&) {
        return 0;
    }
    for (const auto& [key, value] : config.params()) {
        if (key.empty() || value.empty()) std::abort();
        if (key.find_first_of("\r\n=") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) std::abort();
        try {
            (void)config.GetInt(key, 0);
        } catch (const std::invalid_argument&) {
        }
    }
    (void)config.ToString();
    return 0;
}
