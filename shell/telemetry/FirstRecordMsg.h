#pragma once
// The boot's telemetry queue: usable from the first frame, before the resource manager exists. Records are
// queued here (at most 100; more are dropped) and posted one per frame to the collection endpoint.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The device and platform records of the publisher SDK, as telemetry reports them.
struct SdkDeviceValues {
    std::string deviceId, deviceName, deviceType, osVersion, networkName, operatorName, zephpid;
};

struct FirstRecordMsgVo {
    std::string msg;
    int msgType = 0;
};

struct FirstRecordMsgState {
    bool IsNewDevice = false;
    std::string Record_Url;
    std::optional<std::string> host;
    std::string device;
    std::string did;
    std::string device_name;
    std::string os;
    std::string os_version;
    std::string Nm;
    std::string Mno;
    std::string channel;
    std::string game_version;
    std::string geo;
    std::deque<FirstRecordMsgVo> msgCacheList;
    bool isSending = false;
};

class FirstRecordMsg {
public:
    static constexpr std::size_t kMaxQueued = 100;
    static constexpr std::string_view NewDeviceTag = "NewDeviceTag";

    static inline FirstRecordMsgState state_;
    static inline bool& IsNewDevice = state_.IsNewDevice;
    static inline std::string& Record_Url = state_.Record_Url;
    static inline std::optional<std::string>& host = state_.host;
    static inline std::string& device = state_.device;
    static inline std::string& did = state_.did;
    static inline std::string& device_name = state_.device_name;
    static inline std::string& os = state_.os;
    static inline std::string& os_version = state_.os_version;
    static inline std::string& Nm = state_.Nm;
    static inline std::string& Mno = state_.Mno;
    static inline std::string& channel = state_.channel;
    static inline std::string& game_version = state_.game_version;
    static inline std::string& geo = state_.geo;
    static inline std::deque<FirstRecordMsgVo>& msgCacheList = state_.msgCacheList;
    static inline bool& isSending = state_.isSending;

    // New-device marker, collection endpoint (settings telemetry.apm_host, apm_base_url, app_key) and the
    // device values from the operating system.
    static void Init();
    static void SetDeviceInfo();
    // Device values from the publisher SDK's device and platform records (BootSdk.GetDeviceValues).
    static void SetPlatformInfo(const SdkDeviceValues& values);
    static void SetIosDeviceInfo(std::string uuid, std::string dName, std::string dType);

    // Queued only on a new device.
    static void Record(int type, std::string_view recordMsg);
    // Queued unless the text is empty.
    static void Error(std::string_view recordMsg, int msgType);
    // Appended unless the queue is full.
    static void Send(std::string_view recordMsg, int msgType);

    // Per frame: hands the head record to a post unless one is in flight. A record leaves the queue when its
    // post starts; an error while handing it over stops this queue for the rest of the process.
    static void Update();
    static void SendAPM(std::string_view recordMsg, int msgType);
    static void APMBack() { isSending = false; }

    // Everything back to the start (tests).
    static void ResetState();
};

}  // namespace vorn
