/*
 * Turns the shared record object into a web form and posts it for both telemetry queues. A queue's
 * send step fills the fields, then PostForm stamps the time, builds the form and hands it to the
 * resource manager. When the post ends, the callback clears the sending flag of the queue that
 * started it, so that queue's next record can go.
 */
#include "shell/telemetry/AppPerMonitoring.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/io/WWWForm.h"
#include "shell/common/Log.h"
#include "shell/resources/ResourceManager.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn {

AppPerMonitoring& AppPerMonitoring::Inst() {
    static AppPerMonitoring inst;
    return inst;
}

std::int64_t AppPerMonitoring::NowSeconds() {
    // Fixed at the first call, so later changes of the system clock do not shift log times. Wall
    // time 1000 at 5 s of run time gives 995; at 65.4 s the result is 1060, the fraction cut off.
    static const double startWall =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
        engine::Time::realtimeSinceStartupAsDouble();
    return static_cast<std::int64_t>(startWall + engine::Time::realtimeSinceStartupAsDouble());
}

void AppPerMonitoring::ReportDroppedRecord(const std::exception& e) {
    Log::Error(std::string("telemetry: a record was dropped: ") + e.what());
}

void AppPerMonitoring::AddField(engine::WWWForm& form, std::string_view fieldName, std::string_view value) {
    form.AddField(std::string(fieldName), value);
}

engine::WWWForm AppPerMonitoring::BuildForm() const {
    engine::WWWForm form;
    form.AddField("server_id", std::to_string(server_id));
    AddField(form, "uid", uid);
    form.AddField("log_time", std::to_string(log_time));
    form.AddField("code", std::to_string(code));
    AddField(form, "code_msg", code_msg);
    AddField(form, "did", did);
    AddField(form, "device", device);
    AddField(form, "device_name", device_name);
    AddField(form, "game_version", game_version);
    AddField(form, "os", os);
    AddField(form, "os_version", os_version);
    AddField(form, "Mno", Mno);
    AddField(form, "Nm", Nm);
    AddField(form, "channel", channel);
    AddField(form, "geo", geo);
    return form;
}

void AppPerMonitoring::PostForm(int type) {
    log_time = NowSeconds();
    ResourceManager* manager = ResourceManager::Instance();
    // PumpHead catches this and clears the sending flag, which the callback below would otherwise
    // have done.
    if (!manager) throw std::runtime_error("telemetry: no resource manager to post through");
    manager->VornPost(apiUrl, BuildForm(), [type](std::optional<std::string>) {
        if (type == 1) FirstRecordMsg::APMBack();
        else RecordMsg::APMBack();
    });
}

}  // namespace vorn
