// UpdateWork: installing a finished update. The verified copies of out_tmp/ replace their out/ files, each
// by a rename of a complete copy written beside it, so a crash leaves every out/ file either old or new and
// never truncated; out/filelist.txt is replaced the same way, and only after every file is in place. Until
// then out_tmp/ stays, so the next run can install the same copies again without downloading them.
#include <filesystem>
#include <set>

#include "engine/io/AtomicFile.h"
#include "engine/text/Format.h"
#include "shell/common/content/FileList.h"
#include "shell/boot/FirstLang.h"
#include "shell/boot/FirstResource.h"
#include "shell/boot/FirstUtil.h"
#include "shell/boot/MsgType.h"
#include "shell/boot/UpdateWork.h"
#include "shell/host/Log.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

// A copy from another file system is written beside its target under this suffix before its rename; a
// later install of the same name overwrites one left by a crash.
constexpr std::string_view kInstallSuffix = ".installing";

void ReportWriteError(const std::string& text) {
    Log::Error(text);
    FirstRecordMsg::Error(text, MsgType::WriteFileError);
}

}  // namespace

void UpdateWork::LoadComplete() {
    FirstUtil::AddStepLog("8,LoadComplete:");
    // A failed step leaves out/ and its list as they were and the copies in out_tmp/ for the next run.
    if (!CopyOutTmpFile(downList)) return;
    if (!WriteFileList()) return;
    RemoveDir(OutTmpPath());
    downList.clear();
    FirstUtil::WriteLog("download all done.");
    ProcessPercent(100);
    _updateOk = true;
}

bool UpdateWork::CopyOutTmpFile(const std::vector<std::string>& fileList) {
    const std::string outDir = FirstUtil::OutDir();
    const std::string tmpDir = OutTmpPath();
    auto fail = [&](const std::string& name, const std::string& why) {
        ReportWriteError("CopyOutTmpFile: " + why);
        _infoTips(FirstLang::FIRST_MSG_20 + name);
        return false;
    };
    // The verified copies reach the disk first (one flush for the batch), so no target is replaced by a copy
    // that a power loss could still take back.
    std::string error;
    if (!fileList.empty() && !engine::SyncFileSystem(tmpDir, &error)) return fail(fileList.front(), error);
    for (const std::string& name : fileList) {
        const std::string target = outDir + name;
        const std::string copy = tmpDir + name;
        std::error_code ec;
        if (!fs::exists(copy, ec)) {
            // Moved in by an install that was cut short; it must still be the verified file.
            if (!IsInstalled(name)) return fail(name, "the verified copy of " + name + " is missing");
            continue;
        }
        fs::create_directories(fs::path(target).parent_path(), ec);
        if (ec) return fail(name, engine::Format("{0}: {1}", target, ec.message()));
        // The copy already lies whole beside its target (same file system): a rename moves it in at once.
        if (engine::ReplaceFile(copy, target, false, &error)) continue;
        // Another file system: a copy written beside the target, flushed, renamed over it.
        const std::string beside = target + std::string(kInstallSuffix);
        fs::copy_file(copy, beside, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            fs::remove(beside, ec);
            const bool full = ec == std::errc::no_space_on_device;
            return fail(name, (full ? "Disk full. " : "") + engine::Format("{0}: {1}", target, ec.message()));
        }
        if (!engine::SyncFileSystem(beside, &error) || !engine::ReplaceFile(beside, target, false, &error)) {
            fs::remove(beside, ec);
            return fail(name, error);
        }
    }
    // The renames reach the disk before the list that names the new files does.
    if (!fileList.empty() && !engine::SyncFileSystem(outDir, &error)) return fail(fileList.front(), error);
    return true;
}

bool UpdateWork::WriteFileList() {
    if (!FirstResource::_sdFileDic) FirstResource::_sdFileDic = std::make_shared<FirstResource::FileDic>();
    auto& out = *FirstResource::_sdFileDic;
    if (auto* base = FirstResource::BaseFileDic()) {
        for (const auto& [name, crc] : *base) out[name] = crc;
        base->clear();
    }
    const std::string outDir = FirstUtil::OutDir();
    std::vector<FileListEntry> entries;
    for (const auto& [name, crc] : out) {
        std::error_code ec;
        if (fs::is_regular_file(outDir + name, ec)) entries.push_back({name, crc, FirstResource::GetFileSize(name)});
    }
    engine::AtomicFileWriter writer;
    std::string error;
    const std::string text = FileList::Write(entries);
    const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (writer.Open(outDir + "filelist.txt", kInstallSuffix, &error) && writer.Write(bytes, &error) &&
        writer.Commit(true, &error)) {
        return true;
    }
    ReportWriteError("WriteFileList: " + error);
    _infoTips(FirstLang::FIRST_MSG_20 + "filelist.txt");
    return false;
}

void UpdateWork::RemoveDir(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) {
        const std::string text = engine::Format("RemoveDir {0}: {1}", path, ec.message());
        Log::Error(text);
        FirstRecordMsg::Error(text, MsgType::HandleFileException);
    }
}

}  // namespace vorn
