// The in-game background download: the files the server lists but the device does not have yet
// (hotUpdateList) are fetched by a few workers while the game runs, each streamed into the writable
// directory with a running CRC-32 and renamed to its name only when the CRC is the listed one, then moved
// from serverFileDic to sdFileDic and recorded in "filelist.txt" (every 100 files, at the end and on quit).
// Transfers are not bound to frames: a worker judges its file and starts the next as the transfer ends.
// The bundle loader and the workers never fetch one file twice: a worker skips a file the loader has or
// is loading, and the loader waits for a file a worker is fetching (ResourceManagerBundleLoads.cpp).
#include <algorithm>
#include <stdexcept>

#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/StreamedFileDownload.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "shell/common/DataWriteQueue.h"
#include "shell/common/DataWriter.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"
#include "shell/common/RecordEntry.h"
#include "shell/common/RecordType.h"
#include "shell/resources/FileListText.h"
#include "shell/resources/ResourceManager.h"

namespace vorn {

namespace {

// A worker rewrites the file list after this many finished files.
constexpr int kFileListEvery = 100;
// Attempts of one file before it is given up: the first and three retries.
constexpr int kMaxFailures = 3;
// A body up to this size is held in memory and stored by the store queue's thread in one go (create,
// write, rename: directory work that costs the main thread a tenth of a millisecond a file on a calm disk
// and stalls it on a busy one). A bigger one is written to its ".part" file as it arrives.
constexpr std::size_t kKeepInMemory = 64 * 1024;
// Verified files not yet on the disk, at most (at most kKeepInMemory each in memory); beyond that the
// workers wait for the disk.
constexpr std::size_t kMaxUnstored = 64;

// Files stored one by one need no order with the list rewrites, so they do not wait behind a flush.
DataWriteQueue& StoreQueue() {
    static DataWriteQueue queue;
    return queue;
}

}  // namespace

void ResourceManager::StartHotUpdate(int workerNum) {
    isStartBaoWai = true;
    hotUpdateWorkers_ += std::max(0, workerNum);
    // Read once, not for each of thousands of files.
    hotUpdateStallSeconds_ = engine::Settings::Current().GetInt("boot.download_stall_seconds", 30);
    CheckHotUpdateComplete();
    for (int i = 0; i < workerNum; ++i) LoadUpdateWaiting();
}

void ResourceManager::LoadUpdateWaiting() {
    if (hotUpdateList.empty() || hotUpdateStopped_) return;
    std::optional<std::string> name = GetPriorityItem();
    if (!name) {
        name = std::move(hotUpdateList.back());
        hotUpdateList.pop_back();
    }
    LoadUpdateAsset(*name);
}

std::optional<std::string> ResourceManager::GetPriorityItem() {
    auto& priority = FirstUtil::PriorityList;
    if (!priority) return std::nullopt;
    while (!priority->empty()) {
        std::string name = std::move(priority->back());
        priority->pop_back();
        if (auto it = std::find(hotUpdateList.begin(), hotUpdateList.end(), name); it != hotUpdateList.end()) {
            hotUpdateList.erase(it);
            return name;
        }
    }
    return std::nullopt;
}

bool ResourceManager::BundleLoaderWants(std::string_view name) const {
    if (haveLoadDic.contains(name) || loadingDic.contains(name) || bankLoading_.contains(name)) return true;
    // Waiting loads are kept by the path their caller gave; their bundle is the file name.
    for (const auto& [path, callbacks] : LoadWaitingDic) {
        if (path == name) return true;
        if (auto info = ResourceInfos.find(path); info != ResourceInfos.end() && info->second.vornDepedencePath == name)
            return true;
    }
    return false;
}

void ResourceManager::LoadUpdateAsset(const std::string& name) {
    const auto listed = serverFileDic.find(name);
    // Loaded or being loaded by the bundle loader, which stores it itself; or already stored.
    if (BundleLoaderWants(name) || listed == serverFileDic.end()) {
        LoadUpdateAssetEnd(name, HotUpdateResult::Done);
        return;
    }
    if (hotUpdateLoading_.contains(name)) return;  // another worker has it (a name listed twice)
    const std::string need = listed->second;
    // First attempt: the listed CRC as the version piece; retries: the current time, and from the fourth
    // attempt on the backup host.
    const auto failed = failDic.find(name);
    const std::string url = failed == failDic.end() ? ChangeHttpPath(name, false, need, false)
                                                    : ChangeHttpPath(name, false, "", failed->second > 2);
    // The writer is taken here, on the main thread: the body may be stored on the store queue's thread.
    auto body = std::make_shared<engine::StreamedFileBody>(
        [out = DataWriter::Out(), name](engine::AtomicFileWriter& writer, std::string* error) {
            return out.Open(writer, name, engine::StreamedFileBody::kPartSuffix, error);
        },
        kKeepInMemory);
    engine::Ref<ResourceManager> self(this);
    hotUpdateLoading_[name] =
        engine::StartStreamedDownload(url, body, hotUpdateStallSeconds_, [self, name, need, body](engine::WebRequest& done) {
            if (self) self->UpdateAssetFetched(name, need, body, done);
        });
}

void ResourceManager::UpdateAssetFetched(const std::string& name, const std::string& need,
                                         const std::shared_ptr<engine::StreamedFileBody>& stream,
                                         engine::WebRequest& request) {
    engine::StreamedFileBody& body = *stream;
    // Keeps the request (and so this callback) alive to the end.
    auto node = hotUpdateLoading_.extract(name);
    HotUpdateResult result = HotUpdateResult::Done;
    if (request.result() != engine::WebRequestResult::Success) {
        body.Abandon();
        if (!body.writeError().empty()) {
            ReportWriteFailure(name, body.writeError(), "ResourceManager.LoadUpdateAsset");
            result = HotUpdateResult::WriteFailed;
        } else {
            const std::string text = GetErrorInfo(request, "Out Pack Res:");
            Log::Error(text);
            RecordEntry::Error(RecordType::DownLoadNetFileFail, text);
            result = HotUpdateResult::RequestFailed;
        }
    } else if (const std::string crc = FirstUtil::CrcText(body.crc()); crc != need) {
        body.Abandon();
        const std::string text = engine::Format("{0} crc error! down:{1}  need:{2}", name, crc, need);
        Log::Error(text);
        RecordEntry::Error(RecordType::CrcError, text);
        result = HotUpdateResult::CrcMismatch;
    } else {
        StoreUpdateAsset(name, crc, stream);
        return;
    }
    LoadUpdateAssetEnd(name, result);
}

void ResourceManager::StoreUpdateAsset(const std::string& name, const std::string& crc,
                                       std::shared_ptr<engine::StreamedFileBody> body) {
    // Until it is stored the bundle loader waits for it, as for a file being fetched.
    hotUpdateStoring_.insert(name);
    auto store = [body = std::move(body)]() -> engine::Status {
        // Not flushed one by one: the list rewrite flushes every stored file once before naming them.
        if (body->Commit(false)) return {};
        return engine::Fail(body->writeError());
    };
    engine::Ref<ResourceManager> self(this);
    StoreQueue().Submit("", std::move(store), [self, name, crc](const engine::Status& stored) {
        if (self) self->UpdateAssetStored(name, crc, stored);
    });
    // The worker goes on while its file is stored, unless too many wait for the disk.
    if (StoreQueue().Unfinished() < kMaxUnstored) LoadUpdateWaiting();
}

void ResourceManager::UpdateAssetStored(const std::string& name, const std::string& crc, const engine::Status& stored) {
    hotUpdateStoring_.erase(name);
    HotUpdateResult result = HotUpdateResult::Done;
    if (stored) {
        serverFileDic.erase(name);
        auto [entry, added] = sdFileDic.try_emplace(name, crc);
        if (fileListDue_) storedSinceListDue_.emplace_back(name, added ? std::nullopt : std::optional(entry->second));
        if (!added) entry->second = crc;
    } else {
        ReportWriteFailure(name, stored.error(), "ResourceManager.LoadUpdateAsset");
        result = HotUpdateResult::WriteFailed;
    }
    // Its worker went on already.
    LoadUpdateAssetEnd(name, result, false);
    // Workers that waited for the disk, or stopped on an empty list before this file went back on it.
    while (hotUpdateLoading_.size() < static_cast<std::size_t>(hotUpdateWorkers_) && !hotUpdateList.empty() &&
           !hotUpdateStopped_ && StoreQueue().Unfinished() < kMaxUnstored)
        LoadUpdateWaiting();
}

void ResourceManager::LoadUpdateAssetEnd(const std::string& name, HotUpdateResult result, bool workerGoesOn) {
    const auto size = fileSizeDic.find(name);
    const int sizeKB = size == fileSizeDic.end() ? 0 : size->second;
    bool counted = false;
    if (result == HotUpdateResult::Done) {
        failDic.erase(name);
        counted = true;
    } else if (++failDic[name] > kMaxFailures) {
        // Given up: it stays a server file, which the bundle loader fetches when the game needs it.
        failDic.erase(name);
        counted = true;
    } else {
        hotUpdateList.push_back(name);
    }
    if (counted) {
        updateInfo.CurrCount += 1;
        updateInfo.CurrSize += sizeKB;
        if (updateInfo.CurrCount % kFileListEvery == 0 && updateInfo.CurrCount < updateInfo.AllCount) AskForFileList();
    }
    if (updateInfo.CurrCount < updateInfo.AllCount) {
        if (workerGoesOn) LoadUpdateWaiting();
        return;
    }
    // Several workers may reach the count; only the first finishes the download.
    if (!isStartBaoWai) return;
    WriteFileList();
    CheckHotUpdateComplete();
}

void ResourceManager::LoadUpdateComplete() {
    WriteFileList();
    CheckHotUpdateComplete();
}

void ResourceManager::CheckHotUpdateComplete() {
    if (updateInfo.CurrCount < updateInfo.AllCount) return;
    isStartBaoWai = false;
    hotUpdateWorkers_ = 0;
    if (!FirstUtil::newVersion) return;
    // Queued behind the list's rewrite, so they reach the disk only once the list names every stored file.
    QueueOutText("version.txt", "version=" + *FirstUtil::newVersion);
    // "1" tells the next start that all content is present, so it skips the list check; a file given up
    // is still missing, so then the lists are checked again and the file fetched.
    if (serverFileDic.empty()) QueueOutText("initPack.txt", "1");
}

void ResourceManager::WriteFileList() {
    // The list as it is now replaces one still due.
    fileListDue_ = false;
    storedSinceListDue_.clear();
    SubmitFileList(FileListText(sdFileDic, fileSizeDic, {}));
}

void ResourceManager::AskForFileList() {
    if (!takingInStores_) {
        WriteFileList();
        return;
    }
    // When a frame takes in more than a hundred files, only the last of its rewrites is built (an earlier
    // one would be replaced on the queue before it was written anyway).
    fileListDue_ = true;
    storedSinceListDue_.clear();
}

void ResourceManager::SubmitFileList(std::string text) {
    // On the write queue's thread: the flush of the file system takes milliseconds when the disk is calm and
    // tens of them when it is busy. A newer list replaces one still waiting there.
    auto write = [out = DataWriter::Out(), text = std::move(text)]() -> engine::Status {
        // Every file the list names is made durable before the list itself replaces the old one (one flush
        // of the file system for all files stored since the last rewrite; they were all stored before this
        // list was asked for).
        if (engine::Status synced = engine::SyncFileSystem(out.root()); !synced) return synced;
        std::string error;
        if (!out.WriteText("filelist.txt", text, DataWriter::Folders::MustExist, &error)) return engine::Fail(error);
        return {};
    };
    engine::Ref<ResourceManager> self(this);
    DataWriteQueue::Get().Submit("filelist.txt", std::move(write), [self](const engine::Status& written) {
        if (written) return;
        if (self) self->ShowDiskFull(written.error());
        Log::Exception(std::runtime_error(written.error()));
        RecordEntry::Error(RecordType::WriteFileError, ":::ExceMessage:" + written.error() +
                                                           "Write Error:filelist.txt" + ":::Stack:" +
                                                           "ResourceManager.WriteFileList");
    });
}

void ResourceManager::TakeInQueuedWrites() {
    if (StoreQueue().Idle() && DataWriteQueue::Get().Idle()) return;
    // On the virtual clock every write asked for is seen one frame later, however busy the disk is.
    const engine::Player* player = engine::Player::current();
    const bool waitForAll = player && player->options().virtualClock;
    // Stores first: the files they count may ask for a list.
    takingInStores_ = true;
    struct TakeInEnds {
        bool& flag;
        ~TakeInEnds() { flag = false; }
    } takeInEnds{takingInStores_};
    StoreQueue().TakeInFinished(waitForAll);
    takingInStores_ = false;
    if (fileListDue_) {
        fileListDue_ = false;
        std::stable_sort(storedSinceListDue_.begin(), storedSinceListDue_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        SubmitFileList(FileListText(sdFileDic, fileSizeDic, storedSinceListDue_));
        storedSinceListDue_.clear();
    }
    DataWriteQueue::Get().TakeInFinished(waitForAll);
}

void ResourceManager::FinishQueuedWrites() {
    StoreQueue().Finish();
    DataWriteQueue::Get().Finish();
}

void ResourceManager::OnApplicationQuit() {
    SingletonSpawningComponent<ResourceManager>::OnApplicationQuit();
    // Files finished since the last rewrite (those still being stored too) are known at the next start.
    hotUpdateStopped_ = true;
    StoreQueue().Finish();
    if (isStartBaoWai) WriteFileList();
    DataWriteQueue::Get().Finish();
}

void ResourceManager::StopHotUpdateTransfers() {
    auto loading = std::move(hotUpdateLoading_);
    hotUpdateLoading_.clear();
    for (auto& [name, request] : loading) request->Dispose();
}

}  // namespace vorn
