#pragma once
// The form that carries one telemetry record to the collection endpoint. One shared instance; its fields are
// overwritten for every post, "log_time" with the moment of that post.
#include <cstdint>
#include <exception>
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

    // The device values of a queue class (FirstRecordMsg or RecordMsg, which hold the same members).
    template <typename Queue>
    void TakeDeviceOf() {
        did = Queue::did;
        device = Queue::device;
        device_name = Queue::device_name;
        game_version = Queue::game_version;
        os = Queue::os;
        os_version = Queue::os_version;
        Mno = Queue::Mno;
        Nm = Queue::Nm;
        channel = Queue::channel;
        geo = Queue::geo;
    }

    // One frame of a queue: unless a post is in flight, the head record leaves the queue and is handed to
    // `send`; an error while handing it over stops that queue for the rest of the process.
    template <typename Queue, typename Send>
    static void PumpHead(Send send) {
        if (Queue::isSending || Queue::msgCacheList.empty()) return;
        auto record = std::move(Queue::msgCacheList.front());
        Queue::msgCacheList.pop_front();
        try {
            send(record);
        } catch (const std::exception& e) {
            // One record that cannot be sent is logged and dropped; the records behind it still go.
            Queue::isSending = false;
            ReportDroppedRecord(e);
        }
    }
    static void ReportDroppedRecord(const std::exception& e);

    // Seconds since 1970 on the Player's clock: the wall time at start plus the real time since start, so a
    // virtual clock moves it too.
    static std::int64_t NowSeconds();
};

}  // namespace vorn
