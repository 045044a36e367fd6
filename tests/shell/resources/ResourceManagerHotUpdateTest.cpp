// The in-game background download against a real devserver: workers, order, retries and hosts, what is
// written at the end, the file-list rewrites, and the race with the bundle loader.
#include <gtest/gtest.h>

#include <fstream>

#include "ResourceFixture.h"
#include "engine/core/Settings.h"
#include "engine/log/Debug.h"
#include "shell/common/DataWriteQueue.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/RecordType.h"
#include "shell/common/content/FileList.h"
#include "shell/telemetry/RecordMsg.h"
#include "support/DevServerProcess.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HotUpdate : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        StartCdn();
        fs::create_directories(FirstUtil::OutDir());
    }

    // Puts a file on both hosts and lists it as a server file the device does not have yet.
    void Serve(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        for (const char* root : {"cdn", "cdn-bak"}) {
            const fs::path p = dir_ / root / name;
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        served_[name] = bytes;
        const int size = FileList::SizeInKB(bytes.size());
        ResourceManager::serverFileDic[name] = FirstUtil::CrcText(bytes);
        ResourceManager::fileSizeDic[name] = size;
        rm_->hotUpdateList.push_back(name);
        rm_->updateInfo.AllCount += 1;
        rm_->updateInfo.AllSize += size;
    }
    void ServeText(const std::string& name) {
        const std::string text = "content of " + name;
        Serve(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // Hosts asked for the name, in request order.
    std::vector<std::string> Fetches(const std::string& name) {
        std::vector<std::string> hosts;
        for (const auto& r : server_->Requests()) {
            const std::string path = r.value("path", "");
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
                hosts.push_back(r.value("host", ""));
        }
        return hosts;
    }
    std::string DumpRequests() {
        std::string all;
        for (const auto& r : server_->Requests()) all += r.dump() + "\n";
        return all;
    }
    std::vector<std::string> FetchOrder() {
        std::vector<std::string> order;
        for (const auto& r : server_->Requests()) order.push_back(fs::path(r.value("path", "")).filename().string());
        return order;
    }
    // The download has ended and its last writes (list, version, mark) are on the disk.
    bool Finish() {
        return RunUntil([&] { return !rm_->isStartBaoWai && DataWriteQueue::Get().Idle(); });
    }
    fs::path Out(const std::string& name) const { return fs::path(FirstUtil::OutDir()) / name; }
    std::string ListOf(const ResourceManager::FileDic& dic) const {
        std::vector<FileListEntry> entries;
        for (const auto& [name, crc] : dic) entries.push_back({name, crc, ResourceManager::fileSizeDic.at(name)});
        return FileList::Write(entries);
    }
    int ListedFiles() { return static_cast<int>(FileList::Parse(ReadFile(Out("filelist.txt"))).entries.size()); }
    bool LeftoverParts() const {
        for (const auto& e : fs::recursive_directory_iterator(FirstUtil::OutDir()))
            if (e.path().extension() == ".part") return true;
        return false;
    }

    std::map<std::string, std::vector<std::uint8_t>> served_;
};

TEST_F(HotUpdate, ThreeWorkersOnTwoFilesFetchEachOnceAndStoreListAndMarkTheContentComplete) {
    ServeText("a/one.ab");
    ServeText("a/two.ab");
    FirstUtil::newVersion = "1.0.10";
    rm_->StartHotUpdate(3);
    // Two fetches start; the third worker found the list empty and stopped.
    EXPECT_TRUE(rm_->IsHotUpdateLoading("a/one.ab"));
    EXPECT_TRUE(rm_->IsHotUpdateLoading("a/two.ab"));
    EXPECT_TRUE(rm_->hotUpdateList.empty());
    EXPECT_TRUE(rm_->isStartBaoWai);
    ASSERT_TRUE(Finish());

    for (const auto& [name, bytes] : served_) {
        EXPECT_EQ(Fetches(name).size(), 1u) << name << DumpRequests();
        EXPECT_EQ(ReadFile(Out(name)), std::string(bytes.begin(), bytes.end())) << name;
        EXPECT_EQ(ResourceManager::sdFileDic.at(name), FirstUtil::CrcText(bytes));
    }
    EXPECT_TRUE(ResourceManager::serverFileDic.empty());
    EXPECT_EQ(rm_->updateInfo.CurrCount, 2);
    EXPECT_EQ(rm_->updateInfo.CurrSize, rm_->updateInfo.AllSize);
    EXPECT_EQ(ReadFile(Out("filelist.txt")), ListOf(ResourceManager::sdFileDic));
    EXPECT_EQ(ReadFile(Out("version.txt")), "version=1.0.10");
    EXPECT_EQ(ReadFile(Out("initPack.txt")), "1");
    EXPECT_FALSE(LeftoverParts());
}

TEST_F(HotUpdate, WithNoNewVersionRecordedTheEndWritesNeitherVersionNorInitPack) {
    ServeText("a/one.ab");
    rm_->StartHotUpdate(1);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(fs::exists(Out("a/one.ab")));
    EXPECT_TRUE(fs::exists(Out("filelist.txt")));
    EXPECT_FALSE(fs::exists(Out("version.txt")));
    EXPECT_FALSE(fs::exists(Out("initPack.txt")));
}

TEST_F(HotUpdate, AnEmptyListCompletesAtOnce) {
    FirstUtil::newVersion = "1.0.2";
    rm_->StartHotUpdate(5);
    EXPECT_FALSE(rm_->isStartBaoWai);
    // Written off the main thread; on the virtual clock the next frame sees it done.
    player_->RunFrame();
    EXPECT_TRUE(DataWriteQueue::Get().Idle());
    EXPECT_EQ(ReadFile(Out("initPack.txt")), "1");
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(HotUpdate, PriorityFilesComeFirstFromTheEndOfThePriorityListThenTheListFromItsEnd) {
    for (const char* n : {"p/a.ab", "p/b.ab", "p/c.ab", "p/d.ab"}) ServeText(n);
    FirstUtil::PriorityList = std::vector<std::string>{"p/c.ab", "p/gone.ab", "p/a.ab"};
    rm_->StartHotUpdate(1);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(FetchOrder(), (std::vector<std::string>{"a.ab", "c.ab", "d.ab", "b.ab"}));
    EXPECT_TRUE(FirstUtil::PriorityList->empty());
}

TEST_F(HotUpdate, AFileThatKeepsFailingIsTriedFourTimesTheLastOnTheBackupHostThenGivenUp) {
    ServeText("f/bad.ab");
    ServeText("f/good.ab");
    ASSERT_TRUE(server_->AddRules({{"path", "/f/bad.ab"}, {"wrong_bytes", true}}));
    FirstUtil::newVersion = "1.0.3";
    rm_->StartHotUpdate(1);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Fetches("f/bad.ab"),
              (std::vector<std::string>{"cdn.vorn.test", "cdn.vorn.test", "cdn.vorn.test", "cdn-bak.vorn.test"}));
    EXPECT_EQ(Fetches("f/good.ab").size(), 1u);
    EXPECT_EQ(rm_->updateInfo.CurrCount, 2);
    EXPECT_TRUE(rm_->failDic.empty());
    // Still a server file, which the bundle loader fetches when the game needs it; so the content is not
    // marked complete and the next start checks the lists again.
    EXPECT_TRUE(ResourceManager::serverFileDic.contains("f/bad.ab"));
    EXPECT_FALSE(fs::exists(Out("f/bad.ab")));
    EXPECT_EQ(ReadFile(Out("version.txt")), "version=1.0.3");
    EXPECT_FALSE(fs::exists(Out("initPack.txt")));
    EXPECT_FALSE(LeftoverParts());
}

TEST_F(HotUpdate, AFileThatCannotBeStoredIsFetchedAgainAndGivenUpAfterItsFourthAttempt) {
    ServeText("w/blocked.ab");
    ServeText("v/fine.ab");
    // A file where the name's folder should be: every store of the name fails, after its bytes were verified.
    std::ofstream(Out("w")) << "not a folder";
    FirstUtil::newVersion = "1.0.4";
    rm_->StartHotUpdate(1);
    ASSERT_TRUE(Finish());
    // The one worker had stopped on the empty list each time the store failed: the failure starts it again.
    EXPECT_EQ(Fetches("w/blocked.ab"),
              (std::vector<std::string>{"cdn.vorn.test", "cdn.vorn.test", "cdn.vorn.test", "cdn-bak.vorn.test"}));
    EXPECT_EQ(Fetches("v/fine.ab").size(), 1u);
    EXPECT_EQ(rm_->updateInfo.CurrCount, 2);
    EXPECT_TRUE(ResourceManager::serverFileDic.contains("w/blocked.ab"));
    EXPECT_FALSE(ResourceManager::sdFileDic.contains("w/blocked.ab"));
    EXPECT_EQ(ReadFile(Out("filelist.txt")), ListOf(ResourceManager::sdFileDic));
    ASSERT_FALSE(RecordMsg::msgCacheList.empty());
    EXPECT_EQ(RecordMsg::msgCacheList[0].msgType, RecordType::WriteFileError);
    EXPECT_EQ(ReadFile(Out("version.txt")), "version=1.0.4");
    EXPECT_FALSE(fs::exists(Out("initPack.txt")));
    EXPECT_FALSE(LeftoverParts());
}

TEST_F(HotUpdate, TheListIsRewrittenAfterEvery100thFileAndOnQuit) {
    for (int i = 0; i < 330; ++i) ServeText("n/" + std::to_string(1000 + i) + ".ab");
    // Many workers, so that frames take in many files at once, across a 100th too.
    rm_->StartHotUpdate(40);
    int before = 0;
    bool passedA100thWithMore = false;
    ASSERT_TRUE(RunUntil([&] {
        // After any frame the list holds the files of the last 100th reached, however many the frame took in.
        DataWriteQueue::Get().Finish();
        const int count = rm_->updateInfo.CurrCount;
        passedA100thWithMore = passedA100thWithMore || (count / 100 > before / 100 && count % 100 != 0);
        before = count;
        if (count >= 100) {
            EXPECT_EQ(ListedFiles(), count / 100 * 100) << count;
        }
        return count >= 210;
    }));
    EXPECT_TRUE(passedA100thWithMore);
    for (const auto& e : FileList::Parse(ReadFile(Out("filelist.txt"))).entries)
        EXPECT_EQ(ResourceManager::sdFileDic.at(e.name), e.crc) << e.name;
    // A quit between two rewrites records every file finished so far; transfers in flight are dropped.
    player_->Quit();
    player_->RunFrame();
    EXPECT_EQ(ReadFile(Out("filelist.txt")), ListOf(ResourceManager::sdFileDic));
    EXPECT_GE(ListedFiles(), 210);
    EXPECT_FALSE(LeftoverParts());
}

TEST_F(HotUpdate, AListRewriteThatFailsIsReportedWhenAFrameTakesItIn) {
    fs::remove_all(FirstUtil::OutDir());
    rm_->WriteFileList();
    player_->RunFrame();
    ASSERT_EQ(RecordMsg::msgCacheList.size(), 1u);
    EXPECT_EQ(RecordMsg::msgCacheList[0].msgType, RecordType::WriteFileError);
    EXPECT_NE(RecordMsg::msgCacheList[0].msg.find("Write Error:filelist.txt"), std::string::npos);
}

// The game loads a file of the background download: whoever comes first fetches it, once.
TEST_F(HotUpdate, AFileTheGameAndAWorkerBothWantIsFetchedOnce) {
    enum class Order { LoaderFirst, WorkerInFlight, ResolvedBeforeTheWorkerStoredIt };
    for (const Order order : {Order::LoaderFirst, Order::WorkerInFlight, Order::ResolvedBeforeTheWorkerStoredIt}) {
        SCOPED_TRACE(static_cast<int>(order));
        TearDown();
        SetUp();
        const auto bytes = MakeBundle("x/art.ab", {"art"});
        Serve("x/art.ab", bytes);
        ASSERT_TRUE(server_->AddRules({{"path", "/x/art.ab"}, {"delay_ms", 200}}));
        LoadedObject got;
        bool called = false;
        auto load = [&] {
            rm_->LoadAsset("x/art.png", [&](LoadedObject o, const std::string&) { got = o; called = true; });
        };
        switch (order) {
            case Order::LoaderFirst:
                load();
                rm_->StartHotUpdate(1);
                break;
            case Order::WorkerInFlight:
                rm_->StartHotUpdate(1);
                player_->RunFrames(2);
                ASSERT_TRUE(rm_->IsHotUpdateLoading("x/art.ab"));
                load();
                break;
            case Order::ResolvedBeforeTheWorkerStoredIt:
                EXPECT_TRUE(rm_->HaveAsset("x/art.png"));
                rm_->StartHotUpdate(1);
                ASSERT_TRUE(Finish());
                load();
                break;
        }
        ASSERT_TRUE(RunUntil([&] { return called && !rm_->isStartBaoWai; }));
        EXPECT_EQ(TextOf(got), "x/art.ab:art");
        EXPECT_EQ(Fetches("x/art.ab").size(), 1u);
        EXPECT_EQ(ReadFile(Out("x/art.ab")), std::string(bytes.begin(), bytes.end()));
        EXPECT_TRUE(ResourceManager::sdFileDic.contains("x/art.ab"));
        EXPECT_EQ(rm_->updateInfo.CurrCount, 1);
    }
}

}  // namespace
}  // namespace vorn::test
