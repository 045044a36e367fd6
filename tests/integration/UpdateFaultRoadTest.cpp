// The start-up road under the update faults that matter: the main CDN host down, and a file whose bytes
// do not match its CRC once or every time.
#include "integration/StartupRoad.h"

#include "app/ExitStatus.h"

namespace vorn::test {
namespace {

using UpdateFaultRoad = StartupRoad;

// A changed content bundle (not a script bundle) to be the faulty one.
std::string FaultyFile(const std::set<std::string>& changed) {
    for (const auto& name : changed)
        if (name.rfind("lua/", 0) != 0 && name.find("Android") == std::string::npos) return name;
    return changed.empty() ? "" : *changed.begin();
}

TEST_F(UpdateFaultRoad, MainHostDownTheBackupHostServesTheUpdate) {
    ASSERT_NO_FATAL_FAILURE(Prepare(nlohmann::json::parse(
        R"({"rules": [{"name": "main host down", "host": "cdn.vorn.test", "reset": true}]})")));
    const std::set<std::string> changed = ChangedFiles();

    const ShellRun run = RunShell();
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_GE(run.Step("9,LoadScene:"), 0);
    EXPECT_TRUE(run.Has("LuaStart FirstInit: content " + newVersion_));
    // The scripts take the server list from the backup host too, and play their session.
    EXPECT_TRUE(run.Has("LuaStart server list: trying https://cdn-bak.vorn.test:"));
    EXPECT_TRUE(run.Has("LuaStart game: sent 3 packets, 3 came back, 4 heartbeats, 4 answers"));

    // Each file, the background download's too: three tries on the main host, then the backup's answer,
    // which is taken.
    std::map<std::string, int> once, mainTries;
    std::set<std::string> fetched = BackgroundFiles();
    fetched.insert(changed.begin(), changed.end());
    for (const auto& name : fetched) {
        once[name] = 1;
        mainTries[name] = 3;
    }
    EXPECT_EQ(Delivered(0, "cdn-bak.vorn.test"), once);
    std::map<std::string, int> refused;
    for (const auto& f : Fetches())
        if (f.host == "cdn.vorn.test" && f.fault == "main host down") ++refused[f.name];
    EXPECT_EQ(refused, mainTries);
    const FileList server = ServerList();
    for (const auto& name : changed) EXPECT_EQ(FileCrc(OutDir() / name), server.at(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(OutTmpDir()));

    // The key files' main-host failures and the files' failed tries reach the collector.
    EXPECT_FALSE(FormsWithCode(9996).empty());
    EXPECT_GE(FormsWithCode(1002, 3 * changed.size()).size(), 3 * changed.size());
}

TEST_F(UpdateFaultRoad, OneWrongAnswerIsRetriedAndTheRightBytesAreInstalled) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::string bad = FaultyFile(ChangedFiles());
    ASSERT_TRUE(server_->AddRules(
        nlohmann::json{{"name", "wrong once"}, {"path", "/*/" + bad}, {"wrong_bytes", true}, {"fail_first", 1}}));
    const std::string need = ServerList().at(bad);

    const ShellRun run = RunShell();
    ASSERT_EQ(run.exitCode, 0);
    // One line for the failed attempt, naming the address, the host, the attempt and the reason.
    EXPECT_EQ(run.Count("/" + bad + " (main host, attempt 1 of 4): CRC "), 1);
    EXPECT_EQ(run.Count("[Error] download failed: "), 1);
    EXPECT_TRUE(run.Has("instead of the listed " + need));
    EXPECT_GE(run.Step("9,LoadScene:"), 0);
    EXPECT_TRUE(run.Has("LuaStart FirstInit: content " + newVersion_));
    EXPECT_TRUE(run.Has("LuaStart game: sent "));

    // The wrong answer and the retry, both from the main host; the retry's bytes are what got installed.
    std::vector<std::string> answers;
    for (const auto& f : Fetches())
        if (f.name == bad) answers.push_back(f.host + " " + f.fault);
    EXPECT_EQ(answers, (std::vector<std::string>{"cdn.vorn.test wrong once", "cdn.vorn.test "}));
    EXPECT_EQ(FileCrc(OutDir() / bad), need);
    EXPECT_EQ(OutList().count(bad) ? OutList().at(bad) : "", need);

    const auto crcForms = FormsWithCode(1004);
    ASSERT_EQ(crcForms.size(), 1u);
    EXPECT_NE(FormField(crcForms[0], "code_msg").find(bad + " crc error!"), std::string::npos);
    EXPECT_TRUE(FormsWithCode(1007, 0).empty());
}

TEST_F(UpdateFaultRoad, AlwaysWrongBytesStopTheUpdateAndReportTheFailure) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::set<std::string> changed = ChangedFiles();
    const std::string bad = FaultyFile(changed);
    ASSERT_TRUE(
        server_->AddRules(nlohmann::json{{"name", "always wrong"}, {"path", "/*/" + bad}, {"wrong_bytes", true}}));
    const std::string need = ServerList().at(bad);

    const ShellRun run = RunShell();
    ASSERT_EQ(run.exitCode, app::kExitBoot);
    // Three tries on the main host and a last one on the backup, each logged; then the update stops.
    for (const char* attempt : {"main host, attempt 1", "main host, attempt 2", "main host, attempt 3",
                                "backup host, attempt 4"})
        EXPECT_EQ(run.Count("/" + bad + " (" + std::string(attempt) + " of 4): CRC "), 1) << attempt;
    std::vector<std::string> hosts;
    for (const auto& f : Fetches())
        if (f.name == bad) hosts.push_back(f.host);
    EXPECT_EQ(hosts, (std::vector<std::string>{"cdn.vorn.test", "cdn.vorn.test", "cdn.vorn.test", "cdn-bak.vorn.test"}));
    EXPECT_GE(run.Step("7,initDownload:"), 0);
    EXPECT_EQ(run.Step("8,LoadComplete:"), -1);
    EXPECT_EQ(run.Step("9,LoadScene:"), -1);
    EXPECT_FALSE(run.Has("download all done."));
    EXPECT_FALSE(run.Has("LuaStart"));
    EXPECT_TRUE(run.Has("vorn-shell: FirstInit was not reached"));
    // The loading view's last text: the demo's FIRST_MSG_13 ("the files failed their check") and the name.
    EXPECT_EQ(run.Count("vorn-shell: last boot message: 资源校验失败：" + bad), 1);
    EXPECT_TRUE(StateLines("game.jsonl").empty());
    // Nothing was installed: the out list still has no content of the new version.
    const FileList server = ServerList();
    for (const auto& [name, crc] : OutList()) EXPECT_FALSE(changed.count(name) && crc == server.at(name)) << name;
    EXPECT_NE(FileCrc(OutDir() / bad), need);

    // The boot queue posts every CRC error, then the update's failure with the last error's text.
    const auto crcForms = FormsWithCode(1004, 4);
    EXPECT_EQ(crcForms.size(), 4u);
    const auto failForms = FormsWithCode(1007);
    ASSERT_EQ(failForms.size(), 1u);
    const nlohmann::json& fail = failForms[0];
    const std::string text = FormField(fail, "code_msg");
    EXPECT_EQ(text.rfind("UpdateFail:" + bad + " crc error! down:", 0), 0u) << text;
    EXPECT_NE(text.find("  need:" + need), std::string::npos) << text;
    EXPECT_EQ(FormField(fail, "game_version"), newVersion_);
    EXPECT_EQ(FormField(fail, "server_id"), "0");
    EXPECT_EQ(FormField(fail, "uid"), "0");
    EXPECT_EQ(FormField(fail, "device"), "android");
    EXPECT_EQ(fail.value("host", ""), "apm.vorn.test");
    ASSERT_FALSE(crcForms.empty());
    EXPECT_GT(fail.value("seq", 0), crcForms.back().value("seq", 0));
}

}  // namespace
}  // namespace vorn::test
