#include "shell/telemetry/RecordMsg.h"

#include "engine/app/Screen.h"
#include "engine/text/Format.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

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
}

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
    if (recordDic.count(text) != 0 && !repeat) return;
    recordDic.insert(text);
    Send(type, text);
}

void RecordMsg::Exception(int type, std::string_view stackTrace, std::string_view msg) {
    Error(type, engine::Format("Message:{0} Stack:{1}", msg, stackTrace), false);
}

void RecordMsg::Send(int type, std::string_view recordMsg) {
    if (msgCacheList.size() >= kMaxQueued) return;
    msgCacheList.push_back(RecordMsgVo{std::string(recordMsg), type});
}

void RecordMsg::ResetState() {
    for (std::string* s : {&Record_Url, &device, &did, &game_version, &os, &os_version, &device_name, &Nm, &Mno,
                           &channel, &geo, &roleName, &longRoleId, &screen})
        s->clear();
    msgCacheList.clear();
    isSending = false;
    IsNewDevice = IsNewAccount = IsNewRole = false;
    suid = "0";
    selectServerId = 0;
    roleId = 0;
    recordDic.clear();
    restSysLogCount = {20, 5, 0, 0, 20};
}

}  // namespace vorn
