#pragma once
// Configuration values the shell leaves to its operators. The defaults are settings/default.toml, built
// into the program; `--settings FILE` (or Settings::Current().LoadFile) merges a file over them.
// Keys are dotted paths: "cdn.main_host". Keys listed in the top-level array "secrets" are never printed.
#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class Settings {
public:
    // The process-wide settings, starting from the built-in defaults.
    static Settings& Current();
    // Back to the built-in defaults (tests).
    static void ResetToDefaults();
    static std::string_view DefaultText();

    Settings() = default;
    // Merges a TOML document over the current values; tables merge key by key, other values replace.
    // A document that does not parse changes nothing; the error names the source and the line.
    // A file (an operator's) must also keep to the declarations of settings/default.toml: an unknown key or
    // a value of the wrong kind refuses the whole file (SettingsSchema.h). A string (built-in texts, tests)
    // is merged as it is.
    Status LoadFile(const std::string& path);
    Status LoadString(std::string_view text, std::string_view sourceName = "settings");
    // Sets one value (tests and command-line overrides).
    void Set(std::string_view key, std::string value);
    void Set(std::string_view key, std::int64_t value);
    void Set(std::string_view key, double value);
    void Set(std::string_view key, bool value);

    bool Has(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0) const;
    double GetDouble(std::string_view key, double fallback = 0.0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    std::vector<std::int64_t> GetIntArray(std::string_view key) const;
    std::vector<std::string> GetStringArray(std::string_view key) const;

    bool IsSecret(std::string_view key) const;
    // Every value as "key = value" lines, secrets shown as "<secret>".
    std::string Describe() const;

private:
    const toml::node* Find(std::string_view key) const;
    toml::table& TableFor(std::string_view key, std::string& leaf);
    toml::table root_;
};

}  // namespace engine
