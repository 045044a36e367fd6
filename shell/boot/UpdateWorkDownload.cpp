// UpdateWork: the hot update up to verified copies in out_tmp/: the file lists of the new version, the
// difference against what is installed, the size question, and the queue of five downloads at a time.
// Bodies stream into their out_tmp/ copy with a running CRC, so memory stays bounded whatever the size of a
// file; a body without the listed CRC is removed at once, and a copy cut short by a crash fails its CRC
// when the next run looks at it, so every copy that is used has been verified.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Settings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FlushBatch.h"
#include "engine/io/SafePath.h"
#include "engine/io/StreamedFileDownload.h"
#include "engine/io/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "shell/common/DataWriter.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/LoadingView.h"
#include "shell/common/MsgType.h"
#include "shell/boot/UpdateInstaller.h"
#include "shell/boot/UpdatePlan.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/Log.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

namespace fs = std::filesystem;
using engine::Str;

namespace {

// The body is written once, in place: verified by its CRC, it moves into out/ with a single rename.
constexpr std::string_view kInPlace = "";
// A platform manifest larger than this is not one.
constexpr std::uintmax_t kMaxManifestBytes = 64u << 20;

// Kilobytes as megabytes with two decimals (to even, as the figures are shown elsewhere).
double Megabytes(long long kilobytes) { return std::nearbyint(static_cast<double>(kilobytes) / 1024.0 * 100.0) / 100.0; }

// The screen text of a file that failed for good, by kind of failure.
const std::string& FailText(FetchOutcome outcome) {
    switch (outcome) {
        case FetchOutcome::WriteFailed: return FirstLang::FIRST_MSG_20;
        case FetchOutcome::CrcMismatch: return FirstLang::FIRST_MSG_13;
        default: return FirstLang::FIRST_MSG_12;
    }
}

// A name as it may appear on screen and in telemetry: control characters (a NUL above all) made visible.
std::string Printable(std::string_view name) {
    std::string out;
    for (const char c : Str::Substring(name, 0, 200)) {
        if (static_cast<unsigned char>(c) >= 0x20) {
            out += c;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
        out += hex;
    }
    return out;
}

}  // namespace

// The download of one file: the body is written in place, through the data directory's writer, while its
// CRC is computed.
struct UpdateWork::TmpDownload : engine::StreamedFileBody {
    using StreamedFileBody::StreamedFileBody;
};

bool UpdateWork::IsCompleteManifest(const std::string& path, TmpDownload& body) {
    // The platform manifest ("Android/Android") is taken without its listed CRC, but under its exact name
    // only and only when the bytes open as a bundle, so a damaged or partial manifest is never installed.
    const std::string platform = FirstUtil::platform.value_or("Android");
    if (path != platform + "/" + platform || !body.Close(false)) return false;
    std::error_code ec;
    const std::string temp = body.tempPath();
    if (!fs::is_regular_file(temp, ec) || fs::file_size(temp, ec) > kMaxManifestBytes) return false;
    std::ifstream in(temp, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes));
    if (!bundle) return false;
    (*bundle)->Unload(true);
    return true;
}

int UpdateWork::StallSeconds() { return engine::Settings::Current().GetInt("boot.download_stall_seconds", 30); }

std::string UpdateWork::OutTmpPath() {
    return (fs::path(engine::Application::persistentDataPath()) / "out_tmp/").string();
}

void UpdateWork::OnConfirm() { LoadMultiAsset(downList); }

void UpdateWork::OnCancel() { FirstUtil::ReleaseAndExit(false); }

// ---------------------------------------------------------------- lists and difference

engine::Routine UpdateWork::DownloadUpdate(std::string svrVer) {
    loadRootPath = _updateUrl + svrVer + "/";
    if (FirstUtil::IsMutLang) loadRootPath += FirstUtil::CurrLang + "/";
    if (!versionBeforeUpdate_) versionBeforeUpdate_ = FirstUtil::OutVersion;
    FirstUtil::OutVersion = svrVer;
    FirstUtil::newVersion = svrVer;
    FirstUtil::LoadRootPath = loadRootPath;
    InitLoadRootPathBakHost();
    if (load) load->SetOutVersion(svrVer);
    co_await LoadKeyTxt("filelist.txt", 2);

    FirstUtil::AddStepLog("5,filelist:");
    const std::vector<engine::WebRequest::Header> headers =
        _wwwDown ? _wwwDown->GetResponseHeaders() : std::vector<engine::WebRequest::Header>{};
    std::string text = EndDownLoadTxt(true, true);
    if (text.empty()) {
        _infoTips(FirstLang::FIRST_MSG_8);
        co_await engine::NextFrame{};
        co_return;
    }
    if (!Str::Contains(text, "lua_main.ab")) {
        // Not a real list (a portal page, say): the headers tell where it came from.
        _infoTips(FirstLang::FIRST_MSG_13 + "filelist.txt");
        std::string head = "filelistHead:";
        for (const auto& [name, value] : headers) head += engine::Format("{0}:{1}", name, value) + "\n";
        FirstRecordMsg::Error(head, MsgType::EnterGameLog);
        co_await engine::NextFrame{};
        co_return;
    }
    FirstResource::InitServerFileList(text);
    co_await LoadKeyTxt(FirstUtil::PackType == 1 ? "basefilelist_little.txt" : "basefilelist.txt", 3);

    text = EndDownLoadTxt(true, true);
    if (text.empty()) {
        _infoTips(FirstLang::FIRST_MSG_8);
        co_await engine::NextFrame{};
        co_return;
    }
    FirstUtil::AddStepLog("6,basefilelist:");
    std::error_code ec;
    resumedUpdate = fs::exists(OutTmpPath(), ec);
    UpdatePlan::FileDic oldFileDic;
    if (const auto* sd = FirstResource::SdFileDic()) oldFileDic = *sd;
    FirstResource::InitBaseFileDic(text);
    installed_ = false;
    copyFlushes_ = std::make_shared<engine::FlushBatch>();

    const UpdatePlan plan = UpdatePlan::Make(text, *FirstResource::BaseFileDic(), oldFileDic,
                                             FirstResource::AppFileDic(),
                                             [](std::string_view name) { return FirstResource::GetFileSize(name); });
    // A name that could reach outside out/ is never fetched; it is a file of this version that cannot be
    // installed, so the update stops on it rather than finishing without it.
    if (!plan.unsafeNames.empty()) {
        const std::string name = Printable(plan.unsafeNames.front());
        const std::string msg =
            engine::Format("{0} unsafe name refused ({1} in the list)", name, plan.unsafeNames.size());
        Log::Error(msg);
        queue_ = DownloadQueue();
        StopUpdate(FetchOutcome::CrcMismatch, name, msg);
        co_return;
    }
    if (!plan.oversizedNames.empty()) {
        const std::string& name = plan.oversizedNames.front();
        const std::string msg = engine::Format("{0} listed size refused ({1} KB)", Printable(name),
                                               FirstResource::GetFileSize(name));
        Log::Error(msg);
        queue_ = DownloadQueue();
        StopUpdate(FetchOutcome::CrcMismatch, Printable(name), msg);
        co_return;
    }
    downList = plan.downList;
    queue_ = DownloadQueue({}, plan.allSize);
    const int allDown = static_cast<int>(downList.size());
    FirstUtil::WriteLog("need download: " + std::to_string(allDown));
    FirstUtil::AddStepLog("7,initDownload:" + std::to_string(allDown));
    if (allDown > 0) {
        startValue = ProcessPercent();
        leftValue = 100 - startValue;
    }
    if (allDown == 0) {
        LoadComplete();
        co_return;
    }
    const std::int64_t allSize = plan.allSize;
    const bool onLocalNetwork =
        engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    if ((allSize > 1024 && !onLocalNetwork) || FirstUtil::Kong()) {
        // Without a view there is no one to ask: the view's own rule starts the download at once.
        engine::Ref<UpdateWork> self(this);
        if (load) {
            load->ShowAlert(static_cast<float>(Megabytes(allSize)), [self] { if (self) self->OnConfirm(); },
                            [self] { if (self) self->OnCancel(); });
        } else {
            OnConfirm();
        }
    } else {
        LoadMultiAsset(downList);
    }
}

// ---------------------------------------------------------------- the queue

void UpdateWork::LoadMultiAsset(const std::vector<std::string>& paths) {
    // Once: a second confirm of the size box must not queue every name again.
    if (queue_.allDown() > 0) return;
    queue_ = DownloadQueue(paths, queue_.allSize());
    LoadWaiting();
}

void UpdateWork::LoadWaiting() {
    while (auto job = queue_.Next()) LoadAssetReal(std::move(*job));
}

void UpdateWork::LoadAssetReal(DownloadQueue::Job job) {
    const std::string path = job.name;
    if (queue_.failed()) return;
    if (IsStopUpdate()) {
        _infoTips(FirstLang::FIRST_MSG_10);
        return;
    }
    std::string need;
    if (const auto* base = FirstResource::BaseFileDic()) {
        if (auto it = base->find(path); it != base->end()) need = it->second;
    }
    const std::string tmpPath = OutTmpPath() + path;
    // Only an interrupted run leaves copies behind; a fresh update does not look for them.
    if (resumedUpdate && IsVerifiedEarlier(path, need, tmpPath)) {
        // Verified by an earlier, interrupted run (and maybe already moved into out/ by its install).
        FirstUtil::WriteLog(engine::Format("download pass by: {0}", path));
        HandlerLoadEnd(path, FetchOutcome::Done);
        return;
    }

    FirstUtil::WriteLog("download file:" + path);
    auto body = std::make_shared<TmpDownload>(
        [name = "out_tmp/" + path](engine::AtomicFileWriter& writer, std::string* error) {
            return DataWriter::Data().Open(writer, name, kInPlace, error);
        });
    // The verdict and the next start happen as the transfer ends, not on a later frame.
    engine::Ref<UpdateWork> self(this);
    loadingDic[path] = engine::StartStreamedDownload(
        GetUri1(path, job.isBakHost), body, StallSeconds(),
        [self, path, need, body, bak = job.isBakHost](engine::WebRequest& done) {
            if (self) self->FileDone(path, need, *body, done, bak);
        });
}

engine::FlushBatch& UpdateWork::CopyFlushes() {
    if (!copyFlushes_) copyFlushes_ = std::make_shared<engine::FlushBatch>();
    return *copyFlushes_;
}

bool UpdateWork::IsVerifiedEarlier(const std::string& path, const std::string& need, const std::string& tmpPath) {
    std::error_code ec;
    if (fs::is_regular_file(tmpPath, ec)) {
        if (UpdateInstaller::FileCrcText(tmpPath) != need) return false;
        // The earlier run may have ended before the copy reached the disk.
        CopyFlushes().Add(tmpPath);
        return true;
    }
    return !fs::exists(tmpPath, ec) && UpdateInstaller(FirstUtil::OutDir(), OutTmpPath()).IsInstalled(path);
}

void UpdateWork::FileDone(const std::string& path, const std::string& need, TmpDownload& body,
                          engine::WebRequest& www, bool isBakHost) {
    // Keeps the request (and so this callback) alive to the end, whatever the queue does meanwhile.
    const std::shared_ptr<engine::WebRequest> keep = loadingDic[path];
    RemoveLoading(path);
    FetchOutcome outcome = FetchOutcome::Done;
    std::string text;
    std::string reason;
    if (www.result() != engine::WebRequestResult::Success) {
        body.Abandon();
        if (!body.writeError().empty()) {
            text = ReportTmpWriteFailure(path, body.writeError());
            outcome = FetchOutcome::WriteFailed;
            // Retrying cannot help a full disk; the update stops now and what is installed stays as it is.
            if (Str::StartsWith(body.writeError(), "Disk full")) queue_.LastAttempt(path);
        } else {
            text = GetErrorInfo2(www, "Host Update Res:");
            FirstRecordMsg::Error(text, MsgType::DownLoadNetFileFail);
            outcome = FetchOutcome::DownloadFailed;
            reason = www.error().empty() ? "HTTP " + std::to_string(www.responseCode()) : www.error();
        }
    } else {
        const std::string crc = FirstUtil::CrcText(body.crc());
        if (crc == need || IsCompleteManifest(path, body)) {
            // Its flush starts now, beside the next downloads; the install waits for all of them.
            if (body.Commit(CopyFlushes())) {
                FirstUtil::WriteLog(engine::Format("WriteTmpFile: {0} ok!", path));
                HandlerLoadEnd(path, FetchOutcome::Done);
                return;
            }
            text = ReportTmpWriteFailure(path, body.writeError());
            outcome = FetchOutcome::WriteFailed;
            if (Str::StartsWith(body.writeError(), "Disk full")) queue_.LastAttempt(path);
        } else {
            body.Abandon();
            text = engine::Format("{0} crc error! down:{1}  need:{2}", path, crc, need);
            FirstRecordMsg::Error(text, MsgType::CrcError);
            outcome = FetchOutcome::CrcMismatch;
            reason = engine::Format("CRC {0} instead of the listed {1}", crc, need);
        }
    }
    // One line per failed attempt, with what a person needs to act on it.
    FetchFailure failure{www.url(), isBakHost, queue_.failures(path) + 1, DownloadQueue::kFailuresToStop,
                         reason.empty() ? body.writeError() : reason};
    Log::Error(failure.Describe());
    fetchFailures_.push_back(std::move(failure));
    HandlerLoadEnd(path, outcome);
    RecordFailMsg(text);
}

std::string UpdateWork::ReportTmpWriteFailure(const std::string& path, const std::string& message) {
    Log::Error("WriteTmpFile: " + message);
    const std::string text =
        "HotUpdate:::ExceMessage:" + message + "Write Error:" + path + ":::Stack:" + "UpdateWork.WriteTmpFile";
    FirstRecordMsg::Error(text, MsgType::WriteFileError);
    return text;
}

void UpdateWork::HandlerLoadEnd(const std::string& path, FetchOutcome outcome) {
    RemoveLoading(path);
    const auto verdict = queue_.Finished(path, outcome, FirstResource::GetFileSize(path));
    if (verdict.failedForGood) _infoTips(FailText(outcome) + path);
    if (outcome == FetchOutcome::Done && FirstResource::GetFileSize(path) > 0 && !queue_.failed()) {
        _infoTips(FirstLang::FIRST_MSG_21 +
                  engine::Format("{0}MB/{1}MB", Megabytes(queue_.currSize()), Megabytes(queue_.allSize())));
    }
    if (!verdict.allDone) LoadWaiting();
    else LoadComplete();
}

void UpdateWork::RemoveLoading(std::string_view path) {
    if (auto it = loadingDic.find(path); it != loadingDic.end()) loadingDic.erase(it);
}

void UpdateWork::RecordFailMsg(std::string_view errorMsg) {
    if (queue_.failed()) FirstRecordMsg::Error("UpdateFail:" + std::string(errorMsg), MsgType::UpdateFail);
}

void UpdateWork::LoadComplete() {
    FirstUtil::AddStepLog("8,LoadComplete:");
    UpdateInstaller installer(FirstUtil::OutDir(), OutTmpPath(), copyFlushes_);
    std::string failedName;
    if (installer.Install(downList, failedName) != InstallResult::Installed) {
        _infoTips(FirstLang::FIRST_MSG_20 + failedName);
        return;
    }
    downList.clear();
    installed_ = true;
    FirstUtil::WriteLog("download all done.");
    ProcessPercent(100);
    _updateOk = true;
}

void UpdateWork::StopUpdate(FetchOutcome outcome, const std::string& path, std::string_view errorMsg) {
    _infoTips(FailText(outcome) + path);
    queue_.Stop();
    RecordFailMsg(errorMsg);
}

}  // namespace vorn
