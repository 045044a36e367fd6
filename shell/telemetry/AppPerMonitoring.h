#pragma once
// The form that carries one telemetry record to the collection endpoint. One shared instance; its fields are
// overwritten for every post, and "log_time", once set, stays for the whole process.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class WWWForm;
}

namespace vorn {

class AppPerMonitoring {
public:
    static AppPerMonitoring& Inst();

    int server_id = 0;
    std::string uid;
    std::int64_t log_time = 0;
    int code = 0;
    std::string code_msg, did, device, device_name, game_version, os, os_version, Mno, Nm, channel, geo;
    int f_code = 0;
    std::string apiUrl;
    int timeout = 5000;

    // An empty value is sent as "".
    static void AddField(engine::WWWForm& form, std::string_view fieldName, std::string_view value);
    // The form with its fifteen fields in their order.
    engine::WWWForm BuildForm() const;
    // Posts the form through the resource manager; the end of the post clears the sending flag of the boot
    // queue (type 1) or of the game queue (any other type). Throws when there is no resource manager to post
    // through.
    void PostForm(int type);
    void Run(int type) { PostForm(type); }

    // Seconds since 1970 on the Player's clock: the wall time at start plus the real time since start, so a
    // virtual clock moves it too.
    static std::int64_t NowSeconds();
};

}  // namespace vorn
