#pragma once
// What the mini-game host stand-in answers and when its events happen: per host operation a delay in
// frames, an optional failure and an operation's own value (a modal's choice, subscription answers, the
// battery ...); the system and launch facts; and a time line of host events by frame (hide, show, network
// change, touches, keyboard input, a share from the menu). docs/wechat-host.md describes the file.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorn::hosts {

using WxJson = nlohmann::ordered_json;

struct WxAnswer {
    int delay = 1;                    // frames before the answer
    std::optional<std::string> fail;  // the answer fails with "<api>:fail <reason>"
    int errCode = -1;                 // the host's error number of a failure
    WxJson value;                     // the operation's own answer (null: the built-in one)
};

struct WxEvent {
    long long frame = 0;  // host frames since the stand-in was reset (the first frame is 1)
    std::string kind;     // hide | show | network | touch | keyboard_input | keyboard_confirm | share_menu
    WxJson data;
};

class WeChatScenario {
public:
    static constexpr int kMaxDelay = 100000;

    // Merges a scenario document over this one; false (and nothing changed) on a malformed document.
    bool LoadText(std::string_view text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // The answer of a host operation ("login", "showModal" ...): its own entry, else the "*" entry.
    const WxAnswer& For(std::string_view api) const;
    const WxJson& system() const { return system_; }
    const WxJson& launch() const { return launch_; }
    // Events in frame order (a stable sort keeps the file's order within a frame).
    const std::vector<WxEvent>& events() const { return events_; }

private:
    std::map<std::string, WxAnswer, std::less<>> answers_;
    WxAnswer fallback_;
    WxJson system_ = WxJson::object();
    WxJson launch_ = WxJson::object();
    std::vector<WxEvent> events_;
};

}  // namespace vorn::hosts
