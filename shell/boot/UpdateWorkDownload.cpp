// UpdateWork: the hot update up to verified copies in out_tmp/: the file lists of the new version, the
// difference against what is installed, the size question, and the queue of five downloads at a time.
// Bodies stream into a file beside their final temporary name with a running CRC, so memory stays bounded
// whatever the size of a file; only a body with the listed CRC gets its name in out_tmp/.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/io/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/LoadingView.h"
#include "shell/common/MsgType.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/Log.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

namespace fs = std::filesystem;
using engine::Str;

namespace {

// A body being written: the bytes go to "<name>.part" and only take the name once their CRC is right.
constexpr std::string_view kPartSuffix = ".part";
constexpr std::size_t kReadChunk = 64 * 1024;

// Kilobytes as megabytes with two decimals (to even, as the figures are shown elsewhere).
double Megabytes(long long kilobytes) { return std::nearbyint(static_cast<double>(kilobytes) / 1024.0 * 100.0) / 100.0; }

// CRC text of a file read in pieces; empty when it cannot be read.
std::string FileCrcText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::vector<char> buffer(kReadChunk);
    uLong crc = crc32(0L, Z_NULL, 0);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize n = in.gcount();
        if (n > 0) crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
    }
    if (in.bad()) return "";
    return FirstUtil::CrcText(static_cast<std::uint32_t>(crc));
}

// Names of a list text that the list reader refused because they could leave their directory.
std::vector<std::string> UnsafeNames(std::string_view text) {
    std::vector<std::string> names;
    for (const std::string& line : FirstUtil::ReadAllLines(text)) {
        const auto pieces = Str::Split(line, '\t');
        if (pieces.size() != 2 && pieces.size() != 3) continue;
        if (!pieces[0].empty() && !engine::SafePath::IsSafeRelative(pieces[0])) names.push_back(pieces[0]);
    }
    return names;
}

// The screen text of a file that failed for good, by kind of failure.
const std::string& FailText(int kind) {
    return kind == 3 ? FirstLang::FIRST_MSG_20 : kind == 2 ? FirstLang::FIRST_MSG_13 : FirstLang::FIRST_MSG_12;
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

// The download of one file: the body is written beside its temporary name while its CRC is computed.
struct TmpDownload {
    engine::AtomicFileWriter writer;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool opened = false;
    std::string writeError;  // set when the body could not be stored (then the transfer stops)

    bool Receive(const std::string& tmpPath, std::span<const std::uint8_t> chunk) {
        if (!opened) {
            opened = true;
            if (!writer.Open(tmpPath, kPartSuffix, &writeError)) return false;
        }
        if (!writer.Write(chunk, &writeError)) return false;
        crc = crc32(crc, chunk.data(), static_cast<uInt>(chunk.size()));
        return true;
    }
    // An empty body is a file too: its temporary copy is made here.
    bool Finish(const std::string& tmpPath) {
        if (!opened) {
            opened = true;
            if (!writer.Open(tmpPath, kPartSuffix, &writeError)) return false;
        }
        // A temporary copy needs no flush of its own: one damaged by a power loss fails its CRC when reused,
        // and the install flushes all copies at once.
        return writer.Commit(false, &writeError);
    }
};

}  // namespace

std::string UpdateWork::OutTmpPath() {
    return (fs::path(engine::Application::persistentDataPath()) / "out_tmp/").string();
}

void UpdateWork::OnConfirm() { LoadMultiAsset(downList); }

void UpdateWork::OnCancel() { FirstUtil::ReleaseAndExit(false); }

// ---------------------------------------------------------------- lists and difference

engine::Routine UpdateWork::DownloadUpdate(std::string svrVer) {
    loadRootPath = _updateUrl + svrVer + "/";
    if (FirstUtil::IsMutLang) loadRootPath += FirstUtil::CurrLang + "/";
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
    oldFileDic.clear();
    if (const auto* sd = FirstResource::SdFileDic()) oldFileDic.insert(sd->begin(), sd->end());
    FirstResource::InitBaseFileDic(text);

    // A name that could reach outside out/ is never fetched; it is a file of this version that cannot be
    // installed, so the update stops on it rather than finishing without it.
    if (const auto unsafe = UnsafeNames(text); !unsafe.empty()) {
        const std::string name = Printable(unsafe.front());
        const std::string msg = engine::Format("{0} unsafe name refused ({1} in the list)", name, unsafe.size());
        Log::Error(msg);
        StopUpdate(2, name, msg);
        co_return;
    }

    // Entries in the order of the list text (the dictionary is sorted by name).
    downList.clear();
    allSize = 0;
    std::map<std::string, bool, std::less<>> seen;
    const auto* base = FirstResource::BaseFileDic();
    const auto* app = FirstResource::AppFileDic();
    for (const std::string& line : FirstUtil::ReadAllLines(text)) {
        const auto pieces = Str::Split(line, '\t');
        if (pieces.size() != 2 && pieces.size() != 3) continue;
        const auto entry = base->find(pieces[0]);
        if (entry == base->end() || !seen.emplace(pieces[0], true).second) continue;
        const std::string& crc = entry->second;
        const auto old = oldFileDic.find(entry->first);
        if (old != oldFileDic.end() && old->second == crc) continue;
        if (app) {
            const auto inPackage = app->find(entry->first);
            if (inPackage != app->end() && inPackage->second == crc) continue;
        }
        downList.push_back(entry->first);
        allSize += FirstResource::GetFileSize(entry->first);
    }

    allDown = static_cast<int>(downList.size());
    currIndex = 0;
    currSize = 0;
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
    // A copy: the names may be the download list itself, which completion clears.
    const std::vector<std::string> names = paths;
    for (const std::string& path : names) LoadAsset(path);
}

void UpdateWork::LoadAsset(const std::string& path) {
    if (currLoadingNumWWW > LoadMaxNumWWW - 1) {
        waitingList.push_back(path);
        return;
    }
    ++currLoadingNumWWW;
    StartRoutine(LoadAssetReal(path));
}

engine::Routine UpdateWork::LoadAssetReal(std::string path) {
    if (IsLoadFail) co_return;
    if (IsStopUpdate()) {
        _infoTips(FirstLang::FIRST_MSG_10);
        co_return;
    }
    std::string need;
    if (const auto* base = FirstResource::BaseFileDic()) {
        if (auto it = base->find(path); it != base->end()) need = it->second;
    }
    const std::string tmpPath = OutTmpPath() + path;
    std::error_code ec;
    const bool copied = fs::is_regular_file(tmpPath, ec) && FileCrcText(tmpPath) == need;
    if (copied || (resumedUpdate && !fs::exists(tmpPath, ec) && IsInstalled(path))) {
        // Verified by an earlier, interrupted run (and maybe already moved into out/ by its install).
        FirstUtil::WriteLog(engine::Format("download pass by: {0}", path));
        HandlerLoadEnd(path, 0);
        co_return;
    }

    FirstUtil::WriteLog("download file:" + path);
    const auto fails = failDic.find(path);
    const bool isBakHost = fails != failDic.end() && fails->second > 2;
    auto body = std::make_shared<TmpDownload>();
    auto handler = std::make_unique<engine::DownloadHandlerSink>(
        [body, tmpPath](std::span<const std::uint8_t> chunk) { return body->Receive(tmpPath, chunk); });
    auto request = engine::WebRequest::Get(GetUri1(path, isBakHost), std::move(handler));
    engine::WebRequest* www = request.get();
    loadingDic[path] = std::move(request);
    www->SendWebRequest();
    co_await www;

    std::unique_ptr<engine::WebRequest> done;
    if (auto it = loadingDic.find(path); it != loadingDic.end()) {
        done = std::move(it->second);
        loadingDic.erase(it);
    }
    RemoveLoading(path);

    int kind = 0;
    std::string text;
    if (!done || done->result() != engine::WebRequestResult::Success) {
        body->writer.Abandon();
        if (!body->writeError.empty()) {
            text = ReportTmpWriteFailure(path, body->writeError);
            kind = 3;
            // Retrying cannot help a full disk; the update stops now and what is installed stays as it is.
            if (Str::StartsWith(body->writeError, "Disk full")) failDic[path] = 3;
        } else {
            text = done ? GetErrorInfo2(*done, "Host Update Res:") : std::string("Host Update Res:\n");
            Log::Error(text);
            FirstRecordMsg::Error(text, MsgType::DownLoadNetFileFail);
            kind = 1;
        }
    } else {
        const std::string crc = FirstUtil::CrcText(static_cast<std::uint32_t>(body->crc));
        if (crc == need || Str::Contains(path, "Android/Android")) {
            if (body->Finish(tmpPath)) {
                FirstUtil::WriteLog(engine::Format("WriteTmpFile: {0} ok!", path));
                if (done) done->Dispose();
                HandlerLoadEnd(path, 0);
                co_return;
            }
            text = ReportTmpWriteFailure(path, body->writeError);
            kind = 3;
            if (Str::StartsWith(body->writeError, "Disk full")) failDic[path] = 3;
        } else {
            body->writer.Abandon();
            text = engine::Format("{0} crc error! down:{1}  need:{2}", path, crc, need);
            Log::Error(text);
            FirstRecordMsg::Error(text, MsgType::CrcError);
            kind = 2;
        }
    }
    if (done) done->Dispose();
    HandlerLoadEnd(path, kind);
    RecordFailMsg(text);
}

bool UpdateWork::IsInstalled(std::string_view name) const {
    const auto* base = FirstResource::BaseFileDic();
    const auto it = base ? base->find(name) : FirstResource::FileDic::const_iterator{};
    if (!base || it == base->end()) return false;
    const std::string path = FirstUtil::OutDir() + std::string(name);
    std::error_code ec;
    return fs::is_regular_file(path, ec) && FileCrcText(path) == it->second;
}

std::string UpdateWork::ReportTmpWriteFailure(const std::string& path, const std::string& message) {
    Log::Error("WriteTmpFile: " + message);
    const std::string text =
        "HotUpdate:::ExceMessage:" + message + "Write Error:" + path + ":::Stack:" + "UpdateWork.WriteTmpFile";
    FirstRecordMsg::Error(text, MsgType::WriteFileError);
    return text;
}

std::string UpdateWork::WriteTmpFile(const std::string& path, std::span<const std::uint8_t> buf) {
    engine::AtomicFileWriter writer;
    std::string error;
    if (writer.Open(OutTmpPath() + path, kPartSuffix, &error) && writer.Write(buf, &error) &&
        writer.Commit(false, &error)) {
        FirstUtil::WriteLog(engine::Format("WriteTmpFile: {0} ok!", path));
        return "";
    }
    return ReportTmpWriteFailure(path, error);
}

void UpdateWork::HandlerLoadEnd(const std::string& path, int kind) {
    --currLoadingNumWWW;
    RemoveLoading(path);
    if (kind != 0) {
        const int count = ++failDic[path];
        if (count >= 4) {
            _infoTips(FailText(kind) + path);
            IsLoadFail = true;
        }
        if (std::find(waitingList.begin(), waitingList.end(), path) == waitingList.end()) waitingList.push_front(path);
    } else {
        ++currIndex;
        failDic.erase(path);
        const int size = FirstResource::GetFileSize(path);
        if (size > 0) {
            currSize += size;
            if (!IsLoadFail) {
                _infoTips(FirstLang::FIRST_MSG_21 +
                          engine::Format("{0}MB/{1}MB", Megabytes(currSize), Megabytes(allSize)));
            }
        }
    }
    if (currIndex < allDown) LoadWaiting();
    else LoadComplete();
}

void UpdateWork::LoadWaiting() {
    if (waitingList.empty() || currLoadingNumWWW > LoadMaxNumWWW - 1) return;
    const std::string path = waitingList.front();
    waitingList.pop_front();
    LoadAsset(path);
}

void UpdateWork::RemoveLoading(std::string_view path) {
    if (auto it = loadingDic.find(path); it != loadingDic.end()) loadingDic.erase(it);
}

void UpdateWork::RecordFailMsg(std::string_view errorMsg) {
    if (IsLoadFail) FirstRecordMsg::Error("UpdateFail:" + std::string(errorMsg), MsgType::UpdateFail);
}

void UpdateWork::StopUpdate(int kind, const std::string& path, std::string_view errorMsg) {
    _infoTips(FailText(kind) + path);
    IsLoadFail = true;
    RecordFailMsg(errorMsg);
}

}  // namespace vorn
