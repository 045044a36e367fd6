/*
 * Queues the game's records and posts them through the same shared form as the boot queue, each
 * with the player's server, account and role. Init takes over the boot queue's values and
 * subscribes to the engine log, whose faults then arrive through OnLogCallback and Error. Update
 * holds everything back until Init has run, then posts one record at a time.
 */
#include "shell/telemetry/RecordMsg.h"

#include "engine/core/Screen.h"
#include "engine/text/Format.h"
#include "shell/common/Log.h"
#include "shell/telemetry/AppPerMonitoring.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/common/RecordType.h"

namespace vorn {

// Takes copies, so the boot queue's endpoint and device values must be complete by now; later
// changes there do not reach this queue.
void RecordMsg::Init() {
    Record_Url = FirstRecordMsg::Record_Url;
    device = FirstRecordMsg::device;
    did = FirstRecordMsg::did;
    game_version = FirstRecordMsg::game_version;
    os = FirstRecordMsg::os;
    os_version = FirstRecordMsg::os_version;
    device_name = FirstRecordMsg::device_name;
    Nm = FirstRecordMsg::Nm;
    Mno = FirstRecordMsg::Mno;
    channel = FirstRecordMsg::channel;
    geo = FirstRecordMsg::geo;
    IsNewDevice = FirstRecordMsg::IsNewDevice;
    screen = std::to_string(engine::Screen::width()) + "*" + std::to_string(engine::Screen::height());
    LogHook() = engine::Debug::Subscribe(&RecordMsg::OnLogCallback);
    initialized = true;
}

void RecordMsg::OnLogCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    if (type == engine::LogType::Exception && condition.find("Destination array was not long enough") != std::string::npos)
        return;
    // The log type is the index into the budgets. With 20 for errors, the 21st error message is
    // ignored; the budgets come back only with ResetState.
    const auto index = static_cast<std::size_t>(type);
    if (index >= restSysLogCount.size() || restSysLogCount[index] <= 0) return;
    // Spent before Error looks for duplicates, so a repeated message uses up budget too.
    --restSysLogCount[index];
    const std::string text = engine::Format("Type:{0} Cond:{1} Stack:{2}", engine::LogTypeName(type), condition, stackTrace);
    switch (type) {
        case engine::LogType::Error: Error(RecordType::SystemError, text, false); break;
        case engine::LogType::Assert: Error(RecordType::SystemAssert, text, false); break;
        case engine::LogType::Exception: Error(RecordType::SystemException, text, false); break;
        default: break;  // warnings and plain messages have no budget
    }
}

void RecordMsg::Update() {
    if (!initialized) return;
    AppPerMonitoring::PumpHead<RecordMsg>([](const auto& record) { SendAPM(record.msgType, record.msg); });
}

void RecordMsg::SendAPM(int type, std::string_view recordMsg) {
    if (Record_Url.empty()) return;
    isSending = true;
    AppPerMonitoring& apm = AppPerMonitoring::Inst();
    apm.apiUrl = Record_Url;
    apm.code = type;
    apm.server_id = selectServerId;
    apm.uid = suid;
    // Role "Ann" with id "42" and text "x" gives "Ann:::42:::x". Role, server and account are read
    // when the post starts, not when the record was queued.
    apm.code_msg = roleName + ":::" + longRoleId + ":::" + std::string(recordMsg);
    apm.TakeDeviceOf<RecordMsg>();
    apm.f_code = 7001;
    apm.Run(2);
    Log::Debug(recordMsg);
}

engine::LogSubscription& RecordMsg::LogHook() {
    static auto* hook = new engine::LogSubscription();
    return *hook;
}

// Record, Record1 and Record2 differ only in the flag they test: new device, new account or new
// role. While its flag is false, the record is dropped.
void RecordMsg::Record(int type, std::string_view recordMsg) {
    if (IsNewDevice) Send(type, recordMsg);
}

void RecordMsg::Record1(int type, std::string_view recordMsg) {
    if (IsNewAccount) Send(type, recordMsg);
}

void RecordMsg::Record2(int type, std::string_view recordMsg) {
    if (IsNewRole) Send(type, recordMsg);
}

void RecordMsg::Error(int type, std::string_view recordMsg, bool repeat) {
    if (recordMsg.empty()) return;
    std::string text(recordMsg);
    // The text alone is the key, so the same text under another type also counts as a repeat.
    if (recordDic.count(text) != 0 && !repeat) return;
    recordDic.insert(text);
    Send(type, text);
}

void RecordMsg::Exception(int type, std::string_view stackTrace, std::string_view msg) {
    // The stack is part of the remembered text, so one message raised from two places is reported
    // twice.
    Error(type, engine::Format("Message:{0} Stack:{1}", msg, stackTrace), false);
}

void RecordMsg::Send(int type, std::string_view recordMsg) {
    if (msgCacheList.size() >= kMaxQueued) return;
    msgCacheList.push_back(RecordMsgVo{std::string(recordMsg), type});
}

void RecordMsg::ResetState() {
    // Unsubscribed first, so that no engine message is recorded into the fresh state.
    LogHook().Reset();
    state_ = RecordMsgState{};
}

}  // namespace vorn
