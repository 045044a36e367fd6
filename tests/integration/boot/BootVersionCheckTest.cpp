// The boot against vorn-devserver: version check outcomes, the SDK's init answer and the hand-off.
#include "BootRun.h"

#include "engine/core/Input.h"
#include "engine/core/GameObject.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/Global.h"
#include "shell/boot/LoadingView.h"
#include "shell/common/MsgType.h"
#include "shell/boot/UpdateWork.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn::test {
namespace {

// Runs whole boots with different version texts, SDK answers and out directories, and checks how
// far each one gets. A test puts its files on the test CDN, may lay out the directory of an
// earlier run with PreviousRun, and only then calls Start, since the boot reads them as it runs.
// Progress is read from the step log, the UpdateWork instance and HandedOff. The hand-off depends
// on two things that finish in either order: the version check and the SDK's init answer.
class BootVersionCheck : public BootRun {
protected:
    // An empty updateUrl leaves the "update_url=" line without a value, which is the boot that
    // skips the version check.
    BootPackage Package(const std::string& updateUrl) {
        BootPackage p;
        p.gameDefine = "id=vorn_apk\nplatform=1\nSDKName=zeph\nupdate_url=" + updateUrl + "\n";
        return p;
    }
    // An out directory of an earlier run of the same package.
    void PreviousRun(const std::string& outVersion, const std::string& initPack) {
        // The same 1.0.9 that a fresh boot writes here, so the outcome depends on the version and
        // initPack texts passed in.
        Out("packversion.txt", "1.0.9");
        Out("version.txt", "version=" + outVersion + "\n");
        Out("initPack.txt", initPack);
        Out("filelist.txt", "");
    }
};

TEST_F(BootVersionCheck, EmptyUpdateUrlEndsAtOnceAndTheHandOffWaitsForTheSdk) {
    Start(Package(""), R"({"apis":{"setCallbackInitState":{"delay":400}}})");
    // Instance() can still be null in the first frames, so it is tested before use.
    ASSERT_TRUE(RunUntil([] { return UpdateWork::Instance() && UpdateWork::Instance()->ProcessPercent() == 100; }));
    EXPECT_FALSE(HasStep("1,InitWorker"));  // no version check at all
    RunFrames(100);
    // The update already stands at 100 percent, so state 0, no answer yet, is what holds the
    // hand-off back.
    EXPECT_EQ(FirstUtil::ZephInitState, 0);
    EXPECT_FALSE(HandedOff());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); }, 1000));
    EXPECT_EQ(FirstUtil::ZephInitState, 1);
    EXPECT_TRUE(HasStep("9,LoadScene:")) << StepLog();
    EXPECT_TRUE(HasStep("10,MainControlAwake:")) << StepLog();
    EXPECT_EQ(Global::PackVersion, "1.0.9");
    EXPECT_EQ(GameDefine::SDKName, "zeph");
    // A fresh out directory was made from the package.
    EXPECT_EQ(ReadOut("initPack.txt"), "0");
    EXPECT_EQ(ReadOut("packversion.txt"), "1.0.9");
    EXPECT_EQ(ReadOut("version.txt"), "version=1.0.9\n");
}

TEST_F(BootVersionCheck, VersionOutcomes) {
    struct Case {
        const char* name;
        const char* serverVersion;
        const char* outVersion;
        const char* initPack;
        bool noDownload;
    };
    // Server version 0 ends the check without a download. With equal versions initPack decides:
    // "1" skips and "0" still fetches the lists. Compared as text, "1.0.10" would sort below
    // "1.0.9" because '1' comes before '9', so the fourth row passes only if 10 and 9 are compared
    // as numbers. The blanks and line breaks in the server texts must be trimmed first.
    const Case cases[] = {
        {"server 0 never downloads", "0\n", "1.0.9", "0", true},
        {"equal with initPack 1 skips", "1.0.9\n", "1.0.9", "1", true},
        {"equal with initPack 0 fetches the lists", "1.0.9\r\n", "1.0.9", "0", false},
        {"1.0.10 is above 1.0.9 as numbers", " 1.0.10 \n", "1.0.9", "1", false},
        {"newer server version downloads", "1.0.99\n", "1.0.9", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once for the whole test, so each row tears it down and
        // rebuilds it. Otherwise the server files, out directory and step log of one row would
        // reach the next.
        TearDown();
        SetUp();
        Cdn("check.txt", "");
        Cdn("version.txt", c.serverVersion);
        PreviousRun(c.outVersion, c.initPack);
        Start(Package(MainRoot()));
        ASSERT_TRUE(RunUntil([&] { return HasStep("3,Version:"); })) << StepLog();
        for (const std::string& step : FirstUtil::stepLogList)  // the version file's line break stays out
            EXPECT_EQ(step.find_first_of("\r\n"), std::string::npos) << step;
        // The result is ignored on purpose of the checks below: if neither step comes in time, one
        // of the two expectations fails and prints the step log.
        RunUntil([&] { return HasStep("4,VersionFinish:") || HasStep("5,filelist:"); }, 20000);
        EXPECT_EQ(HasStep("4,VersionFinish:1.0.9"), c.noDownload) << StepLog();
        EXPECT_EQ(HasStep("5,filelist:"), !c.noDownload) << StepLog();
        if (c.noDownload) {
            ASSERT_TRUE(RunUntil([&] { return HandedOff(); }, 2000));
            EXPECT_EQ(UpdateWork::Instance()->ProcessPercent(), 100);
        } else {
            // This test puts only check.txt and version.txt on the CDN, so a boot that wants the
            // file lists must still be short of the hand-off after 200 frames.
            RunFrames(200);
            EXPECT_FALSE(HandedOff());
        }
    }
}

TEST_F(BootVersionCheck, BadVersionTextsStopBeforeTheHandOff) {
    struct Case {
        const char* name;
        std::string body;
        bool htmlRule;
        bool reported;
    };
    // A length of 101 is one over the limit of 100. The last row has a well-formed body, so its
    // refusal has to come from the html rule on the server. The empty text is the one row that
    // shows the tip without leaving a record.
    const Case cases[] = {
        {"empty", "", false, false},
        {"longer than 100", std::string(101, '1'), false, true},
        {"html word", "<html>1.0.10</html>", false, true},
        {"captive portal page", "1.0.10", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Cdn("check.txt", "");
        Cdn("version.txt", c.body);
        if (c.htmlRule) server_->AddRules({{"path", "/version.txt"}, {"html", true}});
        Start(Package(MainRoot()));
        ASSERT_TRUE(RunUntil([&] { return !UpdateWork::Instance()->cachedInfoTips().empty(); })) << StepLog();
        // The tip must still stand after these frames, with no version step and no hand-off behind
        // it.
        RunFrames(300);
        // The file name is appended to the tip only in the rows that are also recorded.
        const std::string expected = c.reported ? FirstLang::FIRST_MSG_4 + "::version.txt" : FirstLang::FIRST_MSG_4;
        EXPECT_EQ(UpdateWork::Instance()->cachedInfoTips(), expected);
        EXPECT_EQ(RecordContains(MsgType::EnterGameLog, "versionCheck:"), c.reported);
        EXPECT_FALSE(HasStep("3,Version:"));
        EXPECT_FALSE(HandedOff());
    }
}

TEST_F(BootVersionCheck, SdkInitFailureStillHandsOffWithItsMessage) {
    Cdn("check.txt", "");
    Cdn("version.txt", "1.0.9\n");
    PreviousRun("1.0.9", "1");
    // The SDK answers (a frame in) before the version text arrives (held back on the server); the message
    // stands once the version is checked (the game's own loading texts follow the hand-off).
    ASSERT_TRUE(server_->AddRules(nlohmann::json::array({{{"path", "/version.txt"}, {"delay_ms", 300}}})));
    Start(Package(MainRoot()), R"({"apis":{"setCallbackInitState":{"code":-1,"msg":"no network","data":{"e":"x"}}}})");
    ASSERT_TRUE(RunUntil([&] { return HasStep("4,VersionFinish:"); })) << StepLog();
    EXPECT_EQ(UpdateWork::Instance()->cachedInfoTips(), FirstLang::FIRST_MSG_14);
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    // A failure is an answer too: state 0 holds the hand-off back, while -1 lets it go ahead just
    // as 1 does.
    EXPECT_EQ(FirstUtil::ZephInitState, -1);
    // The record joins the SDK's message with its data object written out as compact JSON text.
    EXPECT_TRUE(RecordContains(MsgType::ZephInitFail, "initFail: Msg:no network dataStr:{\"e\":\"x\"}"))
        << (FirstRecordMsg::msgCacheList.empty() ? "" : FirstRecordMsg::msgCacheList.back().msg);
}

TEST_F(BootVersionCheck, AnSdkThatNeverAnswersBlocksTheHandOff) {
    Cdn("check.txt", "");
    Cdn("version.txt", "1.0.9\n");
    PreviousRun("1.0.9", "1");
    // With a repeat of 0 the callback does not come at all, so the init state has no answer to
    // leave 0 with.
    Start(Package(MainRoot()), R"({"apis":{"setCallbackInitState":{"repeat":0}}})");
    ASSERT_TRUE(RunUntil([&] { return HasStep("4,VersionFinish:"); })) << StepLog();
    RunFrames(2000);
    // Shows that the update side is finished, which leaves the SDK as the reason for the wait.
    EXPECT_TRUE(UpdateWork::Instance()->Progress().updateOk);
    EXPECT_FALSE(HandedOff());
}

TEST_F(BootVersionCheck, FiveTouchesBeforeTheCheckBringTheCommandButtons) {
    Cdn("check.txt", "");
    Cdn("version.txt", "1.0.9\n");
    PreviousRun("1.0.9", "1");
    BootPackage p = Package(MainRoot());
    p.withLoadingView = true;
    Start(p);
    // Five separate fingers, 0 to 4, go down at x = 0, 100, 200, 300 and 400 and stay down while
    // the frames run.
    for (int f = 0; f < 5; ++f) engine::Input::FeedDown(f, {100.0f * f, 100});
    ASSERT_TRUE(RunUntil([] {
        auto* w = UpdateWork::Instance();
        return w && w->loadingView() && w->loadingView()->cmdButtonsShown();
    })) << StepLog();
    UpdateWork* work = UpdateWork::Instance();
    EXPECT_TRUE(work->isCmd());
    // The boot waits at the buttons: the version check has not begun, so a choice made now can
    // still change the CDN it will use.
    EXPECT_FALSE(HasStep("1,InitWorker"));
    EXPECT_EQ(work->loadingUI()->name(), "Load");
    for (int f = 0; f < 5; ++f) engine::Input::FeedUp(f);
    RunFrames(2);
    // "internal resources": verbose log, internal flag, check tables off, the internal CDN host.
    FirstUtil::IsShowLog = false;
    // Calls the button's handler directly. IsShowLog was cleared just above, so finding it true
    // proves that this call set it.
    work->loadingView()->OnResIn(nullptr);
    EXPECT_TRUE(FirstUtil::IsShowLog);
    EXPECT_EQ(FirstUtil::UseIn, 1);
    EXPECT_EQ(FirstUtil::noCheck, 1);
    EXPECT_NE(work->updateUrl().find("//cdn-internal.vorn.test:"), std::string::npos) << work->updateUrl();
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_TRUE(HasStep("2,InitCheck:"));
    // Shows that the boot really fetched from the new host and did not merely store the changed
    // address.
    EXPECT_GE(RequestsTo("cdn-internal.vorn.test", "/version.txt"), 1);
}

}  // namespace
}  // namespace vorn::test
