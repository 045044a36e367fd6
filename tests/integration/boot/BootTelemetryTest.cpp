// Boot telemetry reaching vorn-devserver's collector.
#include "BootRun.h"

#include "shell/common/MsgType.h"
#include "shell/boot/UpdateWork.h"
#include "shell/telemetry/AppPerMonitoring.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/telemetry/RecordMsg.h"
#include "shell/common/RecordType.h"

namespace vorn::test {
namespace {

// Boots against the test server and reads back the form posts its collector received. The tests
// either let the boot fail on its own or push records through FirstRecordMsg, then pump frames
// with RunUntil until forms with the wanted code appear. FormsWithCode picks the forms and Field
// reads single values out of them. The monitor and the two send queues are reached through static
// state, so settings such as log_time and the server rules go in before Start.
class BootTelemetry : public BootRun {
protected:
    BootPackage Package() {
        BootPackage p;
        p.gameDefine = "id=vorn_apk\nupdate_url=\n";
        return p;
    }
    // Compares the code as text, because the form values are strings. The order of
    // server_->Forms() is kept, which lets a caller take front() as the earlier post and back() as
    // the later one.
    std::vector<nlohmann::json> FormsWithCode(int code) {
        std::vector<nlohmann::json> out;
        for (const auto& form : server_->Forms())
            for (const auto& f : form["fields"])
                if (f.value("name", "") == "code" && f.value("value", "") == std::to_string(code)) out.push_back(form);
        return out;
    }
    // A missing field gives "<absent>" and not an empty text, so the check on "geo" proves that
    // the field was sent with an empty value.
    static std::string Field(const nlohmann::json& form, const std::string& name) {
        for (const auto& f : form["fields"])
            if (f.value("name", "") == name) return f.value("value", "");
        return "<absent>";
    }
};

TEST_F(BootTelemetry, ABootFailureArrivesAsAFormWithItsFifteenFields) {
    AppPerMonitoring::Inst().log_time = 0;
    // The package has no loading background: its read fails and is reported with 1001.
    Start(Package());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    nlohmann::json form;
    ASSERT_TRUE(RunUntil([&] {
        // Other files may fail with the same code, so the form is chosen by file name. Until one
        // matches, form stays a null json and the wait goes on.
        for (const auto& f : FormsWithCode(MsgType::LoadLocalFileFail))
            if (Field(f, "code_msg").find("bg_loading.jpg") != std::string::npos) form = f;
        return !form.is_null();
    }, 50000));
    EXPECT_EQ(form.value("host", ""), "apm.vorn.test");
    EXPECT_EQ(form.value("path", ""), "/api/apm/0a1b2c3d4e5f60718");
    const char* names[] = {"server_id", "uid", "log_time", "code", "code_msg", "did", "device", "device_name",
                           "game_version", "os", "os_version", "Mno", "Nm", "channel", "geo"};
    // Has to be an ASSERT: the loop below indexes the fields up to 14.
    ASSERT_EQ(form["fields"].size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(form["fields"][i].value("name", ""), names[i]);
    EXPECT_EQ(Field(form, "server_id"), "0");
    EXPECT_EQ(Field(form, "uid"), "0");
    EXPECT_EQ(Field(form, "device"), "android");
    EXPECT_EQ(Field(form, "geo"), "");
    EXPECT_EQ(Field(form, "code_msg").rfind("loadError:", 0), 0u);
}

TEST_F(BootTelemetry, EachPostCarriesTheTimeItWasSent) {
    AppPerMonitoring::Inst().log_time = 0;
    Start(Package());
    FirstRecordMsg::Error("first", MsgType::EnterGameLog);
    ASSERT_TRUE(RunUntil([&] { return FormsWithCode(MsgType::EnterGameLog).size() >= 1; }, 50000));
    const std::int64_t first = std::stoll(Field(FormsWithCode(MsgType::EnterGameLog).front(), "log_time"));
    RunFrames(36000);  // ten minutes of the virtual clock
    // Read before the second record is made. A time kept from the first post would lie about 600
    // seconds below this value and fail the last check.
    const std::int64_t later = AppPerMonitoring::NowSeconds();
    FirstRecordMsg::Error("second", MsgType::EnterGameLog);
    ASSERT_TRUE(RunUntil([&] { return FormsWithCode(MsgType::EnterGameLog).size() >= 2; }, 50000));
    const std::int64_t second = std::stoll(Field(FormsWithCode(MsgType::EnterGameLog).back(), "log_time"));
    EXPECT_GE(later - first, 600);  // the clock did move
    EXPECT_GE(second, later);
}

TEST_F(BootTelemetry, ACollectorAnswering500DoesNotStallTheQueue) {
    server_->AddRules({{"path", "/api/apm/*"}, {"status", 500}});
    Start(Package());
    for (int i = 0; i < 3; ++i) FirstRecordMsg::Error("boot failure " + std::to_string(i), MsgType::EnterGameLog);
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    ASSERT_TRUE(RunUntil([&] {
        // An empty list with its sending flag still set does not count as drained.
        return FirstRecordMsg::msgCacheList.empty() && !FirstRecordMsg::isSending && !RecordMsg::isSending &&
               RecordMsg::msgCacheList.empty();
    }, 50000));
    // Gives a repeated post time to arrive, so the exact counts below would catch it.
    RunFrames(50);
    EXPECT_EQ(FormsWithCode(MsgType::EnterGameLog).size(), 3u);
    // Every failed post reports the same text: one record, held until the game queue starts, then posted
    // (and failing) once itself.
    int postErrors = 0;
    for (const auto& text : RecordMsg::recordDic) postErrors += text.find(" Post error: ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(postErrors, 1);
    int postErrorForms = 0;
    for (const auto& form : FormsWithCode(RecordType::DownNetResFail))
        postErrorForms += Field(form, "code_msg").find(" Post error: ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(postErrorForms, 1);
}

}  // namespace
}  // namespace vorn::test
