#pragma once
// What the Android stand-ins answer: per publisher-SDK API a code, message, data, delay (frames), repeat
// count and a few switches; per activity method an optional reply to the Lua callback. The built-in
// answers let the shell start; a scenario file (docs/sdk-android-host.md) changes them field by field.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::hosts {

struct ApiAnswer {
    int code = -2;
    std::optional<std::string> msg = std::string("not supported");
    std::optional<std::string> data;    // JSON text of the "data" member; none: no member
    int delay = 1;                      // frames before the first answer (and between repeats)
    int repeat = 1;                     // answers sent per call
    std::optional<bool> keep;           // "_keep_" of the answers; none: as the call's parameters say
    std::string notify;                 // also answer the last call of this API (a kept listener)
    std::optional<std::string> result;  // what invoke returns at once
    bool support = false;               // isSupport
    std::optional<std::string> throwText;  // the Java call throws this instead
};

struct ActivityReply {
    std::optional<std::string> reply;  // sent to the boot object's "AndroidBackLua"
    int delay = 1;
    std::optional<std::string> throwText;
};

class AndroidScenario {
public:
    static constexpr int kMaxDelay = 100000;
    static constexpr int kMaxRepeat = 1000;

    static AndroidScenario Defaults();

    // Merges a scenario document over this one; false (and nothing changed) on a malformed document.
    bool LoadText(std::string_view text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // The answer of an API: its own entry, else the "*" entry.
    const ApiAnswer& For(std::string_view api) const;
    bool Has(std::string_view api) const { return apis_.find(api) != apis_.end(); }
    const ActivityReply* Reply(std::string_view method) const;

    ApiAnswer& Api(const std::string& api) { return apis_[api]; }

private:
    std::map<std::string, ApiAnswer, std::less<>> apis_;
    std::map<std::string, ActivityReply, std::less<>> activity_;
    ApiAnswer fallback_;
};

}  // namespace vorn::hosts
