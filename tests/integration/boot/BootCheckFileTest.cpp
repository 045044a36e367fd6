// check.txt and the key-file attempts against vorn-devserver; the out directory's repair.
#include "BootRun.h"

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/MsgType.h"
#include "shell/boot/UpdateWork.h"

namespace vorn::test {
namespace {

// Fixture for boots that find nothing newer to fetch: the package is at 1.0.9, and PreviousRun()
// leaves an out directory at 1.0.9 too. A test sets up its server files and rules, then the
// earlier run, then calls Start(), and drives frames until HandedOff().
class BootCheckFile : public BootRun {
protected:
    // The port is read from the running server_, so this can only be called after SetUp().
    BootPackage Package() {
        BootPackage p;
        // "{0}" takes the cache-breaking piece "/cdnconfig_N".
        p.gameDefine = "id=vorn_apk\nupdate_url=https://cdn.vorn.test:" + std::to_string(server_->httpsPort()) +
                       "{0}/\n";
        return p;
    }
    // Has to run before Start(). The empty list stands for a run that installed no files beyond
    // the package.
    void PreviousRun() {
        Out("packversion.txt", "1.0.9");
        Out("version.txt", "version=1.0.9\n");
        Out("initPack.txt", "1");
        Out("filelist.txt", "");
    }
};

// Three requests in all, main, main, backup, and each failure leaves its own record. Failing all
// three must not stop the boot.
TEST_F(BootCheckFile, KeyFilesTwiceOnTheMainHostThenOnceOnTheBackup) {
    Cdn("version.txt", "1.0.9\n");
    Cdn("check.txt", "x");  // present, but every host fails it
    // The two hosts fail with different codes, so the 503 expected in the record below can only
    // come from the backup's answer.
    server_->AddRules({{"host", "cdn.vorn.test"}, {"path", "/check.txt"}, {"status", 500}});
    server_->AddRules({{"host", "cdn-bak.vorn.test"}, {"path", "/check.txt"}, {"status", 503}});
    PreviousRun();
    Start(Package());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/check.txt"), 2);
    EXPECT_EQ(RequestsTo("cdn-bak.vorn.test", "/check.txt"), 1);
    EXPECT_EQ(RecordsWithCode(MsgType::MainHostKeyFile), 2);
    EXPECT_EQ(RecordsWithCode(MsgType::BakHostKeyFile), 1);
    EXPECT_TRUE(RecordContains(MsgType::BakHostKeyFile, "BakHost Download Error:\nurl:https://cdn-bak.vorn.test:"));
    EXPECT_TRUE(RecordContains(MsgType::BakHostKeyFile, "responseCode:503\nResponseHeaders:\n"));
    // The cache-breaking piece is in every key-file address (the devserver removes it).
    for (const auto& r : server_->Requests())
        if (r.value("path", "").ends_with("check.txt")) {
            // This loop would pass on an empty request log; the counts above make sure there were
            // three requests to look at.
            EXPECT_NE(r.value("path", "").find("/cdnconfig_1"), std::string::npos);
        }
    // check.txt never came: defaults stay and the version check goes on.
    EXPECT_TRUE(HasStep("2,InitCheck:===")) << StepLog();
    EXPECT_EQ(FirstUtil::CheckCtr, "");
}

// version.txt lies only on the backup host. Two resets on the main host give two records, and the
// backup's good answer gives none.
TEST_F(BootCheckFile, BackupHostServesWhatTheMainHostCannot) {
    Cdn("check.txt", "");
    Cdn("version.txt", "1.0.9\n", true);
    server_->AddRules({{"host", "cdn.vorn.test"}, {"path", "/version.txt"}, {"reset", true}});
    PreviousRun();
    Start(Package());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(RecordsWithCode(MsgType::MainHostKeyFile), 2);
    EXPECT_EQ(RecordsWithCode(MsgType::BakHostKeyFile), 0);
    EXPECT_TRUE(HasStep("3,Version:1.0.9"));
}

// Two rows match this boot, one by apk id and one by package name. The package row wins though it
// comes second: its root alt/, mode 1 and type 2 are expected, not other/, 0 and 3.
TEST_F(BootCheckFile, CheckTablesChooseTheRootTheModeAndTheSpecialType) {
    // The application identifier of the test process is the package name; "id" gives the apk id.
    const std::string packageKey = engine::Application::identifier() + "_1.0.9";
    Cdn("check.txt", "vorn_apk_1.0.9;" + MainRoot("other/") + ";;0;3\n" + packageKey + ";" + MainRoot("alt/") +
                         ";https://list/;1;2\nluamain,lua_main.ab,1234abcd\n");
    // version.txt exists only under alt/, so reading it from there depends on the right row being
    // chosen.
    Cdn("alt/version.txt", "1.0.9\n");
    PreviousRun();
    Start(Package());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(FirstUtil::UpdateUrl.value_or(""), MainRoot("alt/"));
    EXPECT_EQ(FirstUtil::CheckCtr, "1");
    EXPECT_EQ(GameDefine::SpcType, 2);
    EXPECT_EQ(FirstResource::PackageKey, packageKey);
    EXPECT_EQ(FirstResource::ResourceKey, "vorn_apk_1.0.9");
    EXPECT_EQ(UpdateWork::Instance()->luaMainCrc(), "1234abcd");
    EXPECT_TRUE(HasStep("2,InitCheck:1===")) << StepLog();
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/alt/version.txt"), 1);
    EXPECT_EQ(FirstUtil::BakHost, MainRoot("alt/").replace(8, 3, "cdn-bak"));
}

TEST_F(BootCheckFile, GrayUpdateAndNoCheck) {
    Cdn("check.txt", "grayupdate,1001;1002,https://cdn.vorn.test:" + std::to_string(server_->httpsPort()) +
                         "/gray/,https://gray-list/\n");
    Cdn("gray/version.txt", "1.0.9\n");
    PreviousRun();
    Start(Package());
    // "100" equals neither 1001 nor 1002 but is part of both, and the gray root is still expected
    // for it.
    engine::PlayerPrefs::SetString("UIDKey", "100");
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(FirstUtil::UpdateUrl.value_or(""), MainRoot("gray/"));
    EXPECT_EQ(FirstUtil::TempGrayUpdateServerListUrl.value_or(""), "https://gray-list/");

    // A second boot inside one test. Tearing down first keeps the calls paired with the
    // framework's own SetUp() and TearDown().
    TearDown();
    SetUp();
    // Were this row applied, the root would be alt/ and the mode 1; the expectations below exclude
    // both.
    Cdn("check.txt", "vorn_apk_1.0.9;" + MainRoot("alt/") + ";;1\n");
    Cdn("version.txt", "1.0.9\n");
    PreviousRun();
    // The packaged gameDefine has no nocheck line, so the result depends on this copy in out/
    // being read.
    Out("gameDefine.txt", "update_url=" + MainRoot() + "\nnocheck=1\n");
    Start(Package());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/check.txt"), 1);  // still fetched
    EXPECT_TRUE(HasStep("2,InitCheck:===")) << StepLog();    // but not applied
    EXPECT_EQ(FirstUtil::UpdateUrl.value_or(""), MainRoot());
}

TEST_F(BootCheckFile, ANewPackageOverOlderContentDropsWhatThePackageReplaced) {
    Out("packversion.txt", "1.0.5");
    Out("version.txt", "version=1.0.5\n");
    Out("initPack.txt", "1");
    Out("filelist.txt", "Android/a.ab\t11111111\t3\nAndroid/b.ab\t22222222\t4\nAndroid/c.ab\t33333333\t5\n");
    // Only a.ab exists on disk. c.ab has no file and still stays listed below, so the repair goes
    // by the list lines and not by the files present.
    Out("Android/a.ab", "a");
    BootPackage p;
    p.gameDefine = "id=vorn_apk\nupdate_url=\n";
    p.fileList = "Android/a.ab\t11111111\t3\nAndroid/b.ab\t99999999\t4\n";
    Start(p);
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(ReadOut("packversion.txt"), "1.0.9");
    EXPECT_EQ(ReadOut("initPack.txt"), "0");
    // b.ab differs from the package's copy: out of the list; a.ab agrees and c.ab is not in the package.
    EXPECT_EQ(ReadOut("filelist.txt"), "Android/a.ab\t11111111\t3\nAndroid/c.ab\t33333333\t5\n");

    // The same out directory with content newer than the package keeps its list.
    TearDown();
    SetUp();
    Out("packversion.txt", "1.0.5");
    // As plain text "1.0.12" sorts before "1.0.9", so keeping the list needs the parts compared as
    // numbers, 12 against 9.
    Out("version.txt", "version=1.0.12\n");
    Out("filelist.txt", "Android/b.ab\t22222222\t4\n");
    Start(p);
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(ReadOut("filelist.txt"), "Android/b.ab\t22222222\t4\n");
    EXPECT_EQ(ReadOut("initPack.txt"), "0");
}

}  // namespace
}  // namespace vorn::test
