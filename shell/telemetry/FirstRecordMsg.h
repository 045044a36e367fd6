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

class FirstRecordMsg {
public:
    static constexpr std::size_t kMaxQueued = 100;
    static constexpr std::string_view NewDeviceTag = "NewDeviceTag";

    static inline bool IsNewDevice = false;
    static inline std::string Record_Url;
    static inline std::optional<std::string> host;
    static inline std::string device, did, device_name, os, os_version, Nm, Mno, channel, game_version, geo;
    static inline std::deque<FirstRecordMsgVo> msgCacheList;
    static inline bool isSending = false;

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
