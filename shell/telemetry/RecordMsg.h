#pragma once
// The game's telemetry queue: like the boot's, plus the player's server and role in every record and a
// memory of texts already reported, so that one fault is reported once.
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/log/Debug.h"

namespace vorn {

struct RecordMsgVo {
    std::string msg;
    int msgType = 0;
};

class RecordMsg {
public:
    static constexpr std::size_t kMaxQueued = 100;

    static inline std::string Record_Url, device, did, game_version, os, os_version, device_name, Nm, Mno, channel,
        geo;
    static inline std::deque<RecordMsgVo> msgCacheList;
    static inline bool isSending = false;
    static inline bool IsNewDevice = false, IsNewAccount = false, IsNewRole = false;
    static inline std::string suid = "0";
    static inline int selectServerId = 0;
    static inline std::string roleName;
    static inline int roleId = 0;
    static inline std::string longRoleId;
    static inline std::unordered_set<std::string> recordDic;
    // Engine-log reports left per log type: error, assertion, warning, plain, exception.
    static inline std::array<int, 5> restSysLogCount = {20, 5, 0, 0, 20};
    static inline std::string screen;
    // Set by Init: until the game scene starts, records wait in the queue instead of being dropped for
    // want of the collection address.
    static inline bool initialized = false;

    // Copies the boot queue's endpoint and device values; the screen size.
    static void Init();
    static void Record(int type, std::string_view recordMsg);
    static void Record1(int type, std::string_view recordMsg);
    static void Record2(int type, std::string_view recordMsg);
    // Queued unless empty, or already reported and not `repeat`; the text is remembered.
    static void Error(int type, std::string_view recordMsg, bool repeat = false);
    static void Exception(int type, std::string_view stackTrace, std::string_view msg);
    static void Send(int type, std::string_view recordMsg);

    static void Update();
    static void SendAPM(int type, std::string_view recordMsg);
    static void APMBack() { isSending = false; }
    // Engine log messages: errors, assertions and exceptions within their budgets become records.
    static void OnLogCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    static void ResetState();

private:
    // Kept until the process ends (never destroyed, so it cannot outlive the engine log's registry).
    static engine::LogSubscription& LogHook();
};

}  // namespace vorn
