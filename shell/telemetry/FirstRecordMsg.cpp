/*
 * Collects the device values and the endpoint at boot, and queues records that Update posts one at
 * a time through the shared AppPerMonitoring object. Init has to run before Record has any effect,
 * since it sets the new-device flag that Record tests; Error and Send work earlier. isSending is
 * raised when a post starts and lowered by APMBack, and no further record leaves the queue in
 * between.
 */
#include "shell/telemetry/FirstRecordMsg.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"
#include "shell/telemetry/AppPerMonitoring.h"

namespace vorn {

using engine::Str;

void FirstRecordMsg::Init() {
    // The stored marker makes the flag true only in the first run: the next one reads 1 and leaves
    // it false.
    if (engine::PlayerPrefs::GetInt(NewDeviceTag, 0) <= 0) {
        IsNewDevice = true;
        engine::PlayerPrefs::SetInt(NewDeviceTag, 1);
    }
    const auto& settings = engine::Settings::Current();
    host = settings.GetString("telemetry.apm_host");
    device = "android";
    // No base address: collection is off and records leave the queue unsent.
    const std::string base = settings.GetString("telemetry.apm_base_url");
    Record_Url = base.empty() ? std::string() : base + "/api/apm/" + settings.GetString("telemetry.app_key");
    SetDeviceInfo();
}

void FirstRecordMsg::SetDeviceInfo() {
    os = engine::SystemInfo::operatingSystem();
    os_version = os;
    device_name = engine::SystemInfo::deviceModel();
    // "iPhone OS 14.5" splits into three pieces and gives os "iOS" and os_version "14.5". With two
    // pieces or fewer, both keep the whole system string.
    const std::vector<std::string> pieces = Str::Split(os, ' ');
    if (pieces.size() > 2) {
        os = Str::Replace(pieces[0], "iPhone", "iOS");
        os_version = Str::Replace(pieces[2], " ", "");
    }
    Nm = engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork
             ? "WIFI"
             : "CarrierData";
}

// Belongs after Init, whose SetDeviceInfo would overwrite the name, system, version and network
// set here.
void FirstRecordMsg::SetPlatformInfo(const SdkDeviceValues& values) {
    did = values.deviceId;
    device_name = values.deviceName;
    os = values.deviceType;
    os_version = values.osVersion;
    Nm = values.networkName;
    Mno = values.operatorName;
    channel = values.zephpid;
}

void FirstRecordMsg::SetIosDeviceInfo(std::string uuid, std::string dName, std::string dType) {
    did = std::move(uuid);
    device_name = std::move(dName);
    os = std::move(dType);
}

void FirstRecordMsg::Record(int type, std::string_view recordMsg) {
    if (IsNewDevice) Send(recordMsg, type);
}

void FirstRecordMsg::Error(std::string_view recordMsg, int msgType) {
    if (!recordMsg.empty()) Send(recordMsg, msgType);
}

void FirstRecordMsg::Send(std::string_view recordMsg, int msgType) {
    if (msgCacheList.size() >= kMaxQueued) return;
    msgCacheList.push_back(FirstRecordMsgVo{std::string(recordMsg), msgType});
}

void FirstRecordMsg::Update() {
    AppPerMonitoring::PumpHead<FirstRecordMsg>([](const auto& record) { SendAPM(record.msg, record.msgType); });
}

void FirstRecordMsg::SendAPM(std::string_view recordMsg, int msgType) {
    // The record has already left the queue, so without an endpoint it is discarded here.
    if (Record_Url.empty()) return;
    // Raised before the post, so that a callback, however early, finds it set and clears it.
    isSending = true;
    AppPerMonitoring& apm = AppPerMonitoring::Inst();
    apm.apiUrl = Record_Url;
    apm.code = msgType;
    apm.server_id = 0;
    apm.uid = "0";
    apm.code_msg = std::string(recordMsg);
    apm.TakeDeviceOf<FirstRecordMsg>();
    apm.f_code = 7001;
    apm.PostForm(1);
    FirstUtil::WriteLog(recordMsg);
}

void FirstRecordMsg::ResetState() {
    // Assigned in place: the static references are bound to the members of state_ and stay valid.
    state_ = FirstRecordMsgState{};
}

}  // namespace vorn
