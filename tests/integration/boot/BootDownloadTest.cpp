// The hot update against vorn-devserver: the difference, the size question, retries on the backup root,
// failures that stop the update, reuse of verified copies and installation into out/.
#include <filesystem>
#include <fstream>

#include "BootRun.h"
#include "engine/app/Application.h"
#include "engine/core/Settings.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/log/Debug.h"
#include "engine/text/Str.h"
#include "shell/boot/LoadingView.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/MsgType.h"
#include "shell/common/content/FileList.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

// A file as the test server offers it. The listed size can differ from the real one, so a test can
// announce megabytes while sending a few hundred bytes.
struct ServerFile {
    std::string name;
    std::string content;
    int listedKB = -1;  // -1: the real size
};

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Fixture for updates from an installed 1.0.9 to a served 1.1.0. Serve() fills the CDN,
// Installed() the out directory, and both must come before Start(), which boots the package from
// Package(). Results are read from the step log, the server's request log, the message records,
// the captured debug lines and the files on disk.
class BootDownload : public BootRun {
protected:
    // Several tests call TearDown() and SetUp() again for each case on the same object, so the
    // lines of the case before must be cleared here.
    void SetUp() override {
        BootRun::SetUp();
        logs_.clear();
        // The callback writes into this fixture through `this`, so the subscription must not
        // outlive it.
        subscription_ = engine::Debug::Subscribe(
            [this](const std::string& message, const std::string&, engine::LogType) { logs_.push_back(message); });
    }
    // The subscription goes first, so lines logged while the base class cleans up are no longer
    // collected.
    void TearDown() override {
        subscription_ = {};
        BootRun::TearDown();
    }

    // `view` switches the loading view and the size box together. Without them the size question
    // has nobody to answer it.
    BootPackage Package(bool view = false) {
        BootPackage p;
        p.gameDefine = "id=vorn_apk\nplatform=1\nupdate_url=" + MainRoot() + "\n";
        // Each message gets its own text, so a check on the shown tip also tells which message was
        // used.
        p.firstLang += "FIRST_MSG_8=列表为空\nFIRST_MSG_10=停止更新\nFIRST_MSG_12=下载失败:\nFIRST_MSG_13=文件错误:\n"
                       "FIRST_MSG_20=写入失败:\nFIRST_MSG_21=下载中\n";
        p.withLoadingView = view;
        p.withSizeAlert = view;
        return p;
    }
    // An out directory of an earlier run at 1.0.9 with these installed files.
    void Installed(const std::vector<ServerFile>& files) {
        // The three version texts match the package, so the boot sees an ordinary restart and not
        // a new package.
        Out("packversion.txt", "1.0.9");
        Out("version.txt", "version=1.0.9\n");
        Out("initPack.txt", "1");
        std::vector<FileListEntry> entries;
        for (const auto& f : files) {
            Out(f.name, f.content);
            // CRC and size come from the content just written, so an installed file differs from
            // the server only when its bytes do. With no files the list is empty and everything
            // served has to be fetched, unless the package carries it.
            entries.push_back({f.name, Crc(f.content), FileList::SizeInKB(f.content.size())});
        }
        Out("filelist.txt", FileList::Write(entries));
    }
    // Version 1.1.0 on the CDN with these files (the server list is the base list plus "lua_main.ab").
    std::string Serve(const std::vector<ServerFile>& files, bool backupToo = false) {
        // An empty check.txt changes nothing. A test that needs a mode writes its own check.txt
        // after calling Serve().
        Cdn("check.txt", "");
        Cdn("version.txt", "1.1.0\n");
        std::vector<FileListEntry> entries;
        for (const auto& f : files) {
            Cdn("1.1.0/" + f.name, f.content);
            // Only the content goes to the backup root; the lists and version.txt stay on the main
            // one.
            if (backupToo) Cdn("1.1.0/" + f.name, f.content, true);
            entries.push_back(
                {f.name, Crc(f.content), f.listedKB >= 0 ? f.listedKB : FileList::SizeInKB(f.content.size())});
        }
        const std::string base = FileList::Write(entries);
        // The server list must name lua_main.ab, or the update stops, as
        // BadListsStopBeforeAnyDownload shows. The base list, which decides the downloads, leaves
        // it out.
        Cdn("1.1.0/filelist.txt", base + "lua_main.ab\t00000000\t1\n");
        Cdn("1.1.0/basefilelist_little.txt", base);
        return base;
    }
    // Uses the shell's own CRC text function, so listed values have the form the update compares
    // with.
    static std::string Crc(const std::string& s) {
        return FirstUtil::CrcText(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
    }
    static std::vector<ServerFile> Files(int n, const std::string& prefix = "f") {
        std::vector<ServerFile> files;
        for (int i = 0; i < n; ++i) {
            const std::string name = "lib/" + prefix + std::to_string(i) + ".ab";
            // The name inside the content and the growing repeat count make every file different.
            // f0 is 19 bytes taken 20 times, 380 bytes; f10 is 20 bytes taken 30 times, 600 bytes.
            files.push_back({name, Repeat("bytes of " + name + ";", 20 + i)});
        }
        return files;
    }
    // Dereferences the instance without a check, so it may only be used once the boot has created
    // the worker.
    UpdateWork& Work() { return *UpdateWork::Instance(); }
    // Asks for the instance first, because it is polled from the first frame on. It ends a wait at
    // the finished installation, without waiting for the handover.
    bool Done() { return UpdateWork::Instance() && HasStep("8,LoadComplete:") && Work().Progress().installed; }
    // Compares the whole line, so a file name that merely begins another one cannot match by
    // accident.
    bool Logged(const std::string& line) const {
        return std::find(logs_.begin(), logs_.end(), line) != logs_.end();
    }
    // Counts only names with .ab, so the lists, version.txt and check.txt don't disturb the
    // numbers.
    int ContentRequests(const std::string& host) const { return RequestsTo(host, ".ab"); }
    // A missing file reads as an empty string, just like an empty one.
    std::string ReadFile(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path DataDir() const { return caseDir_ / "data"; }

    // Debug lines in the order they arrived, filled by the subscription from SetUp().
    std::vector<std::string> logs_;
    engine::LogSubscription subscription_;
};

// File a matches in out/ and file b matches in the package, so the difference is empty although
// the server's version is newer.
TEST_F(BootDownload, ABaseListThatAllMatchesCompletesAtOnceAndRewritesTheOutList) {
    const std::vector<ServerFile> files = {{"lib/a.ab", "aaaa"}, {"lib/b.ab", "bbbb"}};
    Serve(files);
    Installed({files[0]});
    BootPackage package = Package();
    package.fileList = "lib/b.ab\t" + Crc("bbbb") + "\t1\n";  // the package carries b
    Start(package);
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    // The number after the step name is the count of files to fetch.
    EXPECT_TRUE(HasStep("7,initDownload:0")) << StepLog();
    EXPECT_EQ(ContentRequests("cdn.vorn.test"), 0);
    // Only files present in out/ are listed; b stays in the package.
    EXPECT_EQ(ReadOut("filelist.txt"), "lib/a.ab\t" + Crc("aaaa") + "\t1\n");
    EXPECT_TRUE(Logged("download all done."));
    // The total here is 0 KB, and the percentage must still end at 100.
    EXPECT_EQ(Work().ProcessPercent(), 100);
}

// Of twelve files f0 is current, f1 is outdated and ten are absent, which makes the eleven
// downloads expected below.
TEST_F(BootDownload, DownloadsTheDifferenceInstallsItAndTheProgressEndsAt100) {
    std::vector<ServerFile> files = Files(12);
    const std::vector<ServerFile> old = {files[0], {files[1].name, "an older copy"}};
    Serve(files);
    Installed(old);
    Start(Package());
    int lastPercent = 0;
    bool monotonic = true;
    ASSERT_TRUE(RunUntil([&] {
        if (UpdateWork::Instance()) {
            // The predicate is called as frames pass, so it doubles as a probe: each value is
            // compared with the one before, then takes its place.
            monotonic = monotonic && Work().ProcessPercent() >= lastPercent;
            lastPercent = Work().ProcessPercent();
        }
        return HandedOff();
    })) << StepLog();
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(HasStep("7,initDownload:11")) << StepLog();
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/1.1.0/" + files[0].name), 0);
    for (const auto& f : files) EXPECT_EQ(ReadOut(f.name), f.content) << f.name;
    std::vector<FileListEntry> expected;
    for (const auto& f : files) expected.push_back({f.name, Crc(f.content), FileList::SizeInKB(f.content.size())});
    // The out list is sorted by name as text, not by number: f0, f1, f10, f11, f2 and so on, since
    // '.' sorts before '0' and '1' before '2'.
    std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(ReadOut("filelist.txt"), FileList::Write(expected));
    EXPECT_FALSE(fs::exists(DataDir() / "out_tmp"));
    EXPECT_TRUE(Logged("WriteTmpFile: " + files[5].name + " ok!"));
    EXPECT_EQ(Work().ProcessPercent(), 100);
    EXPECT_EQ(Work().Progress().filesInFlight, 0);
}

TEST_F(BootDownload, TheProgressIsRecomputedEverySixthFrameFromTheFinishedKilobytes) {
    std::vector<ServerFile> files = Files(10);
    // Ten files listed at 10 KB make a total of 100 KB, so each finished file is worth exactly 10
    // percent. With three finished the value is 30, however few bytes were really sent.
    for (auto& f : files) f.listedKB = 10;
    Serve(files);
    Installed({});
    // Slow bodies, so the downloads span many frames.
    server_->AddRules(nlohmann::json::array({{{"path", "/1.1.0/lib/*"}, {"trickle", {{"bytes", 64}, {"interval_ms", 5}}}}}));
    Start(Package());
    long long frame = 0;
    std::vector<std::pair<long long, int>> changes;  // (frame, percent) while files are downloading
    int last = 0;
    ASSERT_TRUE(RunUntil([&] {
        ++frame;
        if (!UpdateWork::Instance()) return false;
        const int now = Work().ProcessPercent();
        // The closing 100 is left out, so the rhythm is judged only on values seen while files are
        // still arriving.
        if (now != last && now != 100) changes.emplace_back(frame, now);
        last = now;
        return HandedOff();
    })) << StepLog();
    // The loop below compares neighbours and would check nothing with fewer than two changes.
    ASSERT_GE(changes.size(), 2u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        // Distances are taken from the first change, because the frame at which the downloads
        // begin is not fixed. Changes at frames 41, 47 and 59 would give 0, 6 and 18, all
        // multiples of six.
        EXPECT_EQ((changes[i].first - changes[0].first) % 6, 0) << "change at frame " << changes[i].first;
        EXPECT_GT(changes[i].second, changes[i - 1].second);
    }
    // 100 x finished / total kilobytes, in tens: each step is a whole number of finished files.
    for (const auto& [at, percent] : changes) EXPECT_EQ(percent % 10, 0) << percent;
}

// Each case boots afresh and checks whether the box appears before anything is fetched. The mobile
// cases lie on either side of 1024 KB; mode 1 asks whatever the network or size.
TEST_F(BootDownload, TheSizeQuestion) {
    struct Case {
        const char* name;
        int listedKB;
        bool mobile;
        const char* checkCtr;
        bool asks;
    };
    const Case cases[] = {
        {"900 KB on a mobile network starts at once", 900, true, "0", false},
        {"1025 KB on a mobile network asks", 1025, true, "0", true},
        {"1025 KB on Wi-Fi starts at once", 1025, false, "0", false},
        {"check mode 1 asks on Wi-Fi too", 10, false, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp() once, so each case ends that boot before starting
        // its own.
        TearDown();
        SetUp();
        std::vector<ServerFile> files = Files(2);
        // The two sizes add up to the case's number: 1025 becomes 1024 and 1. Neither file alone
        // is above 1024 KB, so the question must come from the sum.
        files[0].listedKB = c.listedKB - 1;
        files[1].listedKB = 1;
        Serve(files);
        // Replaces the empty check.txt from Serve(). The fourth field is the check mode.
        Cdn("check.txt", "vorn_apk_1.0.9;" + MainRoot() + ";;" + c.checkCtr + "\n");
        Installed({});
        // The network kind is set before Start(), so it is in place when the update weighs the
        // size.
        engine::Application::facts().internetReachability =
            c.mobile ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                     : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        Start(Package(true));
        ASSERT_TRUE(RunUntil([&] { return HasStep("7,initDownload:2"); })) << StepLog();
        // Extra frames give a box time to appear; without them a case expecting none could pass
        // too early.
        RunFrames(30);
        LoadingView* view = Work().loadingView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->alertShown(), c.asks);
        if (c.asks) {
            // While the question is open nothing may be fetched; only the confirmation lets the
            // downloads begin.
            EXPECT_EQ(ContentRequests("cdn.vorn.test"), 0);
            view->OnAlertConfirm();
        }
        ASSERT_TRUE(RunUntil([&] { return Done(); })) << StepLog();
        EXPECT_EQ(ReadOut(files[0].name), files[0].content);
    }
    // The box shows the size with one decimal of the two-decimal megabytes: 1300 KB is 1.27, shown 1.3.
    TearDown();
    SetUp();
    std::vector<ServerFile> files = Files(1);
    files[0].listedKB = 1300;
    Serve(files);
    Installed({});
    engine::Application::facts().internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    Start(Package(true));
    ASSERT_TRUE(RunUntil([&] { return Work().loadingView() && Work().loadingView()->alertShown(); }, 20000)) << StepLog();
    EXPECT_EQ(Work().loadingView()->alertSizeText(), FirstLang::FIRST_MSG_24 + "1.3MB");
}

// 5000 KB on a mobile network would open the box, but there is none here, so the update has to go
// on by itself instead of waiting for an answer.
TEST_F(BootDownload, WithoutAViewTheQuestionConfirmsAtOnce) {
    std::vector<ServerFile> files = Files(1);
    files[0].listedKB = 5000;
    Serve(files);
    Installed({});
    engine::Application::facts().internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    Start(Package(false));
    ASSERT_TRUE(RunUntil([&] { return Done(); })) << StepLog();
    EXPECT_EQ(ReadOut(files[0].name), files[0].content);
}

TEST_F(BootDownload, AFileThatFailsThreeTimesComesFromTheBackupRootOnTheFourthTry) {
    const std::vector<ServerFile> files = Files(3);
    Serve(files, true);
    Installed({});
    // The rule names the host, so the same path on the backup root still answers normally.
    server_->AddRules(nlohmann::json::array(
        {{{"host", "cdn.vorn.test"}, {"path", "/1.1.0/" + files[1].name}, {"status", 500}}}));
    Start(Package());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/1.1.0/" + files[1].name), 3);
    EXPECT_EQ(RequestsTo("cdn-bak.vorn.test", "/1.1.0/" + files[1].name), 1);
    // Changing to the backup root is decided per file: f0, which had no trouble, is never asked
    // for there.
    EXPECT_EQ(RequestsTo("cdn-bak.vorn.test", "/1.1.0/" + files[0].name), 0);
    // Each failed try leaves a record, but the fourth try succeeds, so there is no UpdateFail.
    EXPECT_EQ(RecordsWithCode(MsgType::DownLoadNetFileFail), 3);
    EXPECT_TRUE(RecordContains(MsgType::DownLoadNetFileFail, "Host Update Res:\nurl:https://cdn.vorn.test:"));
    EXPECT_TRUE(RecordContains(MsgType::DownLoadNetFileFail, "responseCode:500\n"));
    EXPECT_EQ(RecordsWithCode(MsgType::UpdateFail), 0);
    EXPECT_EQ(ReadOut(files[1].name), files[1].content);
}

TEST_F(BootDownload, AFourthFailureShowsItsMessageAndStartsNoFurtherFiles) {
    struct Case {
        const char* name;
        nlohmann::json fault;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"download fails", {{"status", 404}}, MsgType::DownLoadNetFileFail, "FIRST_MSG_12"},
        {"CRC differs (kind 2)", {{"wrong_bytes", true}}, MsgType::CrcError, "FIRST_MSG_13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<ServerFile> files = Files(30);
        // Changed before Serve(), so the listed CRC belongs to these 4096 bytes and only the
        // server's fault makes the copy wrong.
        files[0].content = Repeat("x", 4096);  // long enough for wrong_bytes
        Serve(files, true);
        Installed({});
        nlohmann::json bad = c.fault;
        // No host is given, so the fault also hits the fourth try on the backup root. This exact
        // path stands before the wildcard, which would match it as well.
        bad["path"] = "/1.1.0/" + files[0].name;
        // The others are slow, so the failing file uses up its tries while they are still running.
        server_->AddRules(nlohmann::json::array({bad, {{"path", "/1.1.0/lib/*"}, {"delay_ms", 300}}}));
        Start(Package());
        ASSERT_TRUE(RunUntil([&] { return UpdateWork::Instance() && Work().Progress().downloadFailed; })) << StepLog();
        const std::string expected = (c.message == "FIRST_MSG_12" ? FirstLang::FIRST_MSG_12 : FirstLang::FIRST_MSG_13);
        EXPECT_EQ(Work().cachedInfoTips(), expected + files[0].name);
        // Three tries on the main root and one on the backup give four records of the cause, but
        // the update as a whole fails once.
        EXPECT_EQ(RecordsWithCode(c.code), 4);
        EXPECT_EQ(RecordsWithCode(MsgType::UpdateFail), 1);
        EXPECT_TRUE(RecordContains(MsgType::UpdateFail, "UpdateFail:"));
        if (c.code == MsgType::CrcError) {
            EXPECT_TRUE(RecordContains(c.code, files[0].name + " crc error! down:"));
            EXPECT_TRUE(RecordContains(c.code, "  need:" + Crc(files[0].content)));
        }
        // The files already running end; nothing new starts and nothing is installed.
        RunUntil([&] { return (Work().Progress().filesInFlight == 0); });
        // Taken once nothing is in flight, so any growth over the next 200 frames would be a newly
        // started file.
        const int requested = ContentRequests("cdn.vorn.test") + ContentRequests("cdn-bak.vorn.test");
        RunFrames(200);
        EXPECT_EQ(ContentRequests("cdn.vorn.test") + ContentRequests("cdn-bak.vorn.test"), requested);
        // 3 + 1 + 29 = 33 is what a run that requested everything would reach: four tries for f0
        // and one for each other file. Staying below it shows that some files were never started.
        EXPECT_LT(requested, 3 + 1 + 29);
        EXPECT_FALSE(HasStep("8,LoadComplete:"));
        EXPECT_FALSE(HandedOff());
        EXPECT_FALSE(fs::exists(DataDir() / "out" / files[1].name));
        // Installed({}) wrote an empty list, and the failed update must leave it that way.
        EXPECT_EQ(ReadOut("filelist.txt"), "");
    }
}

// Each case breaks one of the two lists in its own way. The update must show the message, fetch no
// content and never hand over.
TEST_F(BootDownload, BadListsStopBeforeAnyDownload) {
    struct Case {
        const char* name;
        std::string serverList;
        std::string baseList;
        std::string message;
        // 0 means that no record is checked for the case.
        int code;
    };
    const Case cases[] = {
        {"server list without lua_main.ab", "<html>portal</html>", "lib/a.ab\t00000000\t1\n", "FIRST_MSG_13filelist.txt",
         MsgType::EnterGameLog},
        {"empty base list", "lua_main.ab\t00000000\t1\n", "", "FIRST_MSG_8", 0},
        {"base list with a name outside out/", "lua_main.ab\t00000000\t1\n",
         "lib/a.ab\t00000000\t1\n../evil.ab\t00000000\t1\n", "FIRST_MSG_13../evil.ab", MsgType::UpdateFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Cdn("check.txt", "");
        Cdn("version.txt", "1.1.0\n");
        Cdn("1.1.0/filelist.txt", c.serverList);
        Cdn("1.1.0/basefilelist_little.txt", c.baseList);
        Cdn("1.1.0/lib/a.ab", "a");
        // Seen from 1.1.0/, the name ../evil.ab leads to this file, so a download that followed it
        // would find something to write.
        Cdn("evil.ab", "evil");
        Installed({});
        Start(Package());
        RunUntil([&] { return HasStep("5,filelist:") && UpdateWork::Instance() && !Work().cachedInfoTips().empty(); },
                 20000);
        RunFrames(60);
        std::string expected = c.message;
        // The cases hold message keys because the texts are known only after the boot has loaded
        // them. "FIRST_MSG_13../evil.ab" becomes the text of message 13 followed by "../evil.ab".
        for (const char* key : {"FIRST_MSG_13", "FIRST_MSG_8"}) {
            if (engine::Str::StartsWith(expected, key))
                expected = (std::string(key) == "FIRST_MSG_13" ? FirstLang::FIRST_MSG_13 : FirstLang::FIRST_MSG_8) +
                           expected.substr(std::string(key).size());
        }
        EXPECT_EQ(Work().cachedInfoTips(), expected);
        if (c.code != 0) {
            EXPECT_GE(RecordsWithCode(c.code), 1);
        }
        // In the last case lib/a.ab has a harmless name and is not fetched either: one refused
        // name stops the whole list.
        EXPECT_EQ(ContentRequests("cdn.vorn.test"), 0);
        EXPECT_FALSE(fs::exists(DataDir() / "evil.ab"));
        EXPECT_FALSE(HasStep("8,LoadComplete:"));
        EXPECT_FALSE(HandedOff());
    }
    // Reads the records of the last case, whose boot is still standing after the loop.
    EXPECT_TRUE(RecordContains(MsgType::UpdateFail, "UpdateFail:../evil.ab unsafe name refused"));
}

// A stop lets running transfers end but starts no new ones, and what has arrived is not installed.
TEST_F(BootDownload, TheSdkStopMidDownloadStartsNoFurtherFiles) {
    const std::vector<ServerFile> files = Files(20);
    Serve(files);
    Installed({});
    // Long enough that the stop lands while the first five are still on the wire even when the main thread
    // is held up for a while on a loaded machine (transfers go on without it).
    server_->AddRules(nlohmann::json::array({{{"path", "/1.1.0/lib/*"}, {"delay_ms", 1000}}}));
    Start(Package());
    // The stop is what the SDK's answer to its update check does, so it comes after the SDK's init answer,
    // which starts that check (and clears the stop first); on a slow machine that answer may come after the
    // first files have started.
    ASSERT_TRUE(RunUntil([&] {
        return UpdateWork::Instance() && Work().Progress().filesInFlight != 0 && FirstUtil::ZephInitState != 0;
    })) << StepLog();
    UpdateWork::IsStopUpdate(true);  // what the SDK's forced package update does
    const int requestedAtStop = ContentRequests("cdn.vorn.test");
    // Waits for the running transfers to end, so the later count is not taken while some are still
    // open.
    RunUntil([&] { return (Work().Progress().filesInFlight == 0); });
    RunFrames(100);
    EXPECT_EQ(Work().cachedInfoTips(), FirstLang::FIRST_MSG_10);
    // Only transfers begun before the stop may still reach the server: at most the five then in flight.
    const int requested = ContentRequests("cdn.vorn.test");
    EXPECT_LE(requested, requestedAtStop + 5);
    EXPECT_LT(requested, static_cast<int>(files.size()));
    EXPECT_FALSE(HasStep("8,LoadComplete:"));
    EXPECT_FALSE(HandedOff());
}

// f0 has a whole copy and f1 a broken one; f2 and f3 have none. Only f0 may skip the download.
TEST_F(BootDownload, VerifiedCopiesOfAnInterruptedRunArePassedByAndBadOnesFetchedAgain) {
    const std::vector<ServerFile> files = Files(4);
    Serve(files);
    Installed({});
    // Puts a file where an interrupted run would have left it. The folder has to be created first,
    // as the names contain lib/.
    auto tmp = [&](const ServerFile& f, const std::string& content) {
        fs::create_directories((DataDir() / "out_tmp" / f.name).parent_path());
        std::ofstream(DataDir() / "out_tmp" / f.name, std::ios::binary) << content;
    };
    tmp(files[0], files[0].content);
    tmp(files[1], files[1].content.substr(0, 10));  // cut short by a crash
    Start(Package());
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
    EXPECT_TRUE(Logged("download pass by: " + files[0].name));
    EXPECT_FALSE(Logged("download pass by: " + files[1].name));
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/1.1.0/" + files[0].name), 0);
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/1.1.0/" + files[1].name), 1);
    for (const auto& f : files) EXPECT_EQ(ReadOut(f.name), f.content);
}

TEST_F(BootDownload, ThePlatformManifestSkipsItsCrcOnlyUnderItsExactNameAndWhenItOpens) {
    // A real bundle, so that it can be opened. In the shortened case only six bytes of it are
    // served.
    const std::vector<std::uint8_t> built = engine::AssetBundleWriter("Android").Build();
    const std::string manifest(built.begin(), built.end());
    struct Case {
        const char* name;
        std::string served;
        bool installed;
    };
    // The first case has the right name and opens, so its CRC is not held against it. The second
    // has the name but is cut short; the third has the full bytes under a longer path that merely
    // ends in the same name. Both must fail.
    for (const Case& c : {Case{"Android/Android", manifest, true}, Case{"Android/Android", manifest.substr(0, 6), false},
                          Case{"x/Android/Android", manifest, false}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.served.size()));
        TearDown();
        SetUp();
        Cdn("check.txt", "");
        Cdn("version.txt", "1.1.0\n");
        Cdn("1.1.0/filelist.txt", "lua_main.ab\t00000000\t1\n");
        // The listed 12345678 does not match the served bundle, as the third case shows with its
        // CRC errors. The first case can therefore only pass by skipping the comparison.
        Cdn("1.1.0/basefilelist_little.txt", std::string(c.name) + "\t12345678\t1\nlib/x.ab\t" + Crc("x") + "\t1\n");
        Cdn("1.1.0/" + std::string(c.name), c.served);
        Cdn("1.1.0/lib/x.ab", "x");
        Installed({});
        Start(Package());
        if (c.installed) {
            ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
            EXPECT_EQ(ReadOut(c.name), c.served);
            EXPECT_EQ(RecordsWithCode(MsgType::CrcError), 0);
        } else {
            ASSERT_TRUE(RunUntil([&] { return UpdateWork::Instance() && Work().Progress().downloadFailed; })) << StepLog();
            EXPECT_FALSE(fs::exists(DataDir() / "out" / c.name));
            // Three wrong copies from the main root; the backup root does not have the file at all.
            EXPECT_EQ(RecordsWithCode(MsgType::CrcError), 3);
        }
    }
}

TEST_F(BootDownload, RestartingTheWorkerDuringADownloadEndsWithOneCompleteUpdate) {
    // What a command button does while the update runs: once while the worker awaits a key file (the
    // request it awaits is disposed and replaced), once while the files are on their way.
    struct Case {
        const char* name;
        const char* heldPath;
        bool duringFiles;
    };
    const std::vector<ServerFile> files = Files(8);
    for (const Case& c : {Case{"awaiting version.txt", "/version.txt", false}, Case{"downloading files", "/1.1.0/lib/*", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Serve(files);
        Installed({});
        // The held path keeps the boot at the chosen point long enough for the restart to land
        // there.
        server_->AddRules(nlohmann::json::array({{{"path", c.heldPath}, {"delay_ms", 100}}}));
        Start(Package());
        ASSERT_TRUE(RunUntil([&] {
            if (!UpdateWork::Instance()) return false;
            // InitCheck comes just before version.txt is needed, so with that file delayed the
            // worker is waiting for it at this step.
            return c.duringFiles ? Work().Progress().filesInFlight > 0 : HasStep("2,InitCheck:");
        })) << StepLog();
        // Called while the first round is still open. The checks below want one complete result:
        // right contents, no out_tmp left and nothing counted as in flight.
        Work().LoadAgain();
        ASSERT_TRUE(RunUntil([&] { return HandedOff(); })) << StepLog();
        for (const auto& f : files) EXPECT_EQ(ReadOut(f.name), f.content) << f.name;
        EXPECT_FALSE(fs::exists(DataDir() / "out_tmp"));
        EXPECT_EQ(Work().Progress().filesInFlight, 0);
    }
}

TEST_F(BootDownload, ATransferWithoutProgressCountsAsAFailedAttempt) {
    // Lowered before Start() so the test waits one second for the limit.
    engine::Settings::Current().Set("boot.download_stall_seconds", std::int64_t{1});
    const std::vector<ServerFile> files = Files(2);
    Serve(files);
    Installed({});
    // Only the first request for f0 is held, for 20 seconds against a limit of one. The retry is
    // answered normally, so exactly one failed attempt is expected.
    server_->AddRules(nlohmann::json::array(
        {{{"path", "/1.1.0/" + files[0].name}, {"delay_ms", 20000}, {"fail_first", 1}}}));
    Start(Package());
    // The limit is a real second of no bytes; the virtual frames spin through it quickly.
    ASSERT_TRUE(RunUntil([&] { return HandedOff(); }, 20'000'000)) << StepLog();
    EXPECT_EQ(RecordsWithCode(MsgType::DownLoadNetFileFail), 1);
    EXPECT_TRUE(RecordContains(MsgType::DownLoadNetFileFail, "Request timeout"));
    for (const auto& f : files) EXPECT_EQ(ReadOut(f.name), f.content) << f.name;
}

// Two places can run out of space: the copies in out_tmp/ and the new out list. In both the boot
// must stop with the message, keep the old list and leave no installed file half written.
TEST_F(BootDownload, AFullDiskStopsTheUpdateWithoutDamagingWhatIsInstalled) {
    // Writes into /dev/full fail with "no space left on the device".
    struct Case {
        const char* name;
        std::string linkedFile;  // below the data directory
        std::string shownName;
        std::string textPrefix;
        bool filesUntouched;  // else each installed file is whole: the old or the new one
    };
    const std::vector<ServerFile> files = Files(3);
    const Case cases[] = {
        {"while downloading into out_tmp/", "out_tmp/" + files[1].name, files[1].name,
         "HotUpdate:::ExceMessage:Disk full.", true},
        {"while writing the out list", "out/filelist.txt.installing", "filelist.txt", "WriteFileList: Disk full.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Serve(files);
        // f0 and f1 are installed in older versions and f2 is absent, so all three are fetched and
        // two would be overwritten.
        const std::vector<ServerFile> old = {{files[0].name, "old 0"}, {files[1].name, "old 1"}};
        Installed(old);
        const std::string listBefore = ReadOut("filelist.txt");
        fs::create_directories((DataDir() / c.linkedFile).parent_path());
        // The link stands at the very path the update will write to, so only that one write fails
        // while the rest of the disk works.
        fs::create_symlink("/dev/full", DataDir() / c.linkedFile);
        Start(Package());
        ASSERT_TRUE(RunUntil([&] {
            // The text is empty until the boot has loaded it, and every string starts with an
            // empty one; without this check the wait would end at once.
            return UpdateWork::Instance() && !FirstLang::FIRST_MSG_20.empty() &&
                   engine::Str::StartsWith(Work().cachedInfoTips(), FirstLang::FIRST_MSG_20);
        })) << StepLog();
        RunFrames(100);
        EXPECT_EQ(Work().cachedInfoTips(), FirstLang::FIRST_MSG_20 + c.shownName);
        EXPECT_TRUE(RecordContains(MsgType::WriteFileError, c.textPrefix)) << c.textPrefix;
        EXPECT_FALSE(HandedOff());
        // The new list is written under the name filelist.txt.installing, so a failure there
        // leaves the old list in place.
        EXPECT_EQ(ReadOut("filelist.txt"), listBefore);
        for (std::size_t i = 0; i < old.size(); ++i) {
            const std::string now = ReadOut(files[i].name);
            // A failure while downloading comes before any installation, so the old contents must
            // be intact. When the list fails, files may already have been replaced, and each has
            // to be wholly old or wholly new.
            if (c.filesUntouched) EXPECT_EQ(now, old[i].content);
            else EXPECT_TRUE(now == old[i].content || now == files[i].content) << files[i].name;
        }
        // The verified copies stay for the next run; a full disk is not retried.
        EXPECT_TRUE(fs::exists(DataDir() / "out_tmp"));
        EXPECT_EQ(RequestsTo("cdn.vorn.test", "/1.1.0/" + files[1].name), 1);
    }
}

}  // namespace
}  // namespace vorn::test
