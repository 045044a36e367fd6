// Operators write the settings file by hand. A private Settings object (never the process-wide one) reads
// the text over the built-in defaults; whatever it accepts must describe itself and answer lookups.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Settings settings;
    if (const engine::Status loaded = settings.LoadString(text, "fuzz"); !loaded) {
        if (loaded.error().empty()) __builtin_trap();
        return 0;
    }
    const std::string described = settings.Describe();
    // Look up each described key in every typed way: wrong types fall back, they never throw or crash.
    std::size_t start = 0;
    while (start < described.size()) {
        std::size_t end = described.find('\n', start);
        if (end == std::string::npos) end = described.size();
        const std::string_view line(described.data() + start, end - start);
        const auto eq = line.find(" = ");
        if (eq != std::string_view::npos) {
            const auto key = line.substr(0, eq);
            (void)settings.Has(key);
            (void)settings.GetString(key);
            (void)settings.GetInt(key);
            (void)settings.GetDouble(key);
            (void)settings.GetBool(key);
            (void)settings.GetIntArray(key);
            (void)settings.GetStringArray(key);
            (void)settings.IsSecret(key);
        }
        start = end + 1;
    }
    return 0;
}
