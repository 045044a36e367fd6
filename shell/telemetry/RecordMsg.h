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

struct RecordMsgState {
    std::string Record_Url;
    std::string device;
    std::string did;
    std::string game_version;
    std::string os;
    std::string os_version;
    std::string device_name;
    std::string Nm;
    std::string Mno;
    std::string channel;
    std::string geo;
    std::deque<RecordMsgVo> msgCacheList;
    bool isSending = false;
    bool IsNewDevice = false;
    bool IsNewAccount = false;
    bool IsNewRole = false;
    std::string suid = "0";
    int selectServerId = 0;
    std::string roleName;
    int roleId = 0;
    std::string longRoleId;
    std::unordered_set<std::string> recordDic;
    std::array<int, 5> restSysLogCount = {20, 5, 0, 0, 20};
    std::string screen;
    bool initialized = false;
};

class RecordMsg {
public:
    static constexpr std::size_t kMaxQueued = 100;

    static inline RecordMsgState state_;
    static inline std::string& Record_Url = state_.Record_Url;
    static inline std::string& device = state_.device;
    static inline std::string& did = state_.did;
    static inline std::string& game_version = state_.game_version;
    static inline std::string& os = state_.os;
    static inline std::string& os_version = state_.os_version;
    static inline std::string& device_name = state_.device_name;
    static inline std::string& Nm = state_.Nm;
    static inline std::string& Mno = state_.Mno;
    static inline std::string& channel = state_.channel;
    static inline std::string& geo = state_.geo;
    static inline std::deque<RecordMsgVo>& msgCacheList = state_.msgCacheList;
    static inline bool& isSending = state_.isSending;
    static inline bool& IsNewDevice = state_.IsNewDevice;
    static inline bool& IsNewAccount = state_.IsNewAccount;
    static inline bool& IsNewRole = state_.IsNewRole;
    static inline std::string& suid = state_.suid;
    static inline int& selectServerId = state_.selectServerId;
    static inline std::string& roleName = state_.roleName;
    static inline int& roleId = state_.roleId;
    static inline std::string& longRoleId = state_.longRoleId;
    static inline std::unordered_set<std::string>& recordDic = state_.recordDic;
    // Engine-log reports left per log type: error, assertion, warning, plain, exception.
    static inline std::array<int, 5>& restSysLogCount = state_.restSysLogCount;
    static inline std::string& screen = state_.screen;
    // Set by Init: until the game scene starts, records wait in the queue instead of being dropped for
    // want of the collection address.
    static inline bool& initialized = state_.initialized;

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
