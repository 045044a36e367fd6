#include "shell/boot/UpdateInstaller.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_set>

#include "engine/io/AtomicFile.h"
#include "engine/io/FlushBatch.h"
#include "engine/text/Format.h"
#include "shell/common/DataWriter.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"
#include "shell/common/MsgType.h"
#include "shell/common/content/FileList.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

// A copy from another file system is written beside its target under this suffix before its rename; a
// later install of the same name overwrites one left by a crash.
constexpr std::string_view kInstallSuffix = ".installing";
constexpr std::size_t kReadChunk = 64 * 1024;

void ReportWriteError(const std::string& text) {
    Log::Error(text);
    FirstRecordMsg::Error(text, MsgType::WriteFileError);
}

}  // namespace

UpdateInstaller::UpdateInstaller(std::string outDir, std::string tmpDir, std::shared_ptr<engine::FlushBatch> copies)
    : outDir_(std::move(outDir)), tmpDir_(std::move(tmpDir)), copies_(std::move(copies)) {}

std::string UpdateInstaller::FileCrcText(const std::string& path) {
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

bool UpdateInstaller::IsInstalled(std::string_view name) const {
    const auto* base = FirstResource::BaseFileDic();
    if (!base) return false;
    const auto it = base->find(name);
    if (it == base->end()) return false;
    const std::string path = outDir_ + std::string(name);
    std::error_code ec;
    return fs::is_regular_file(path, ec) && FileCrcText(path) == it->second;
}

InstallResult UpdateInstaller::Install(const std::vector<std::string>& names, std::string& failedName) {
    // A failed step leaves out/ and its list as they were and the copies in out_tmp/ for the next run.
    if (!CopyOutTmpFile(names, failedName)) return InstallResult::CopyFailed;
    if (!WriteFileList(names)) {
        failedName = "filelist.txt";
        return InstallResult::ListFailed;
    }
    RemoveDir(tmpDir_);
    return InstallResult::Installed;
}

std::set<std::string, std::less<>> UpdateInstaller::MoveNewFolders(const std::vector<std::string>& names,
                                                                   std::set<std::string>& folders) const {
    // A top folder that out/ does not have yet (content downloaded for the first time) moves in whole with
    // one rename, when out_tmp/ holds exactly the copies named for it and nothing else.
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> byFolder;
    for (const std::string& name : names) {
        if (std::string top = TopFolder(name); !top.empty()) byFolder[top].insert(name);
    }
    std::set<std::string, std::less<>> moved;
    for (const auto& [top, group] : byFolder) {
        std::error_code ec;
        const std::string target = outDir_ + top;
        if (fs::exists(target, ec) || ec) continue;
        // The walk reads the types the folder listing gives: no call per file.
        std::set<std::string, std::less<>> present;
        std::vector<std::string> inner;
        bool plain = true;
        for (fs::recursive_directory_iterator it(tmpDir_ + top, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().generic_string().substr(tmpDir_.size());
            if (it->is_symlink(ec)) plain = false;
            else if (it->is_directory(ec)) {
                inner.push_back(name);
                continue;
            } else if (!it->is_regular_file(ec)) plain = false;
            present.insert(name);
        }
        if (ec || !plain || present != group) continue;
        if (::rename((tmpDir_ + top).c_str(), target.c_str()) != 0) continue;
        moved.insert(top);
        AddWithParents(target, folders);
        for (const std::string& name : inner) folders.insert(fs::path(outDir_ + name).lexically_normal().string());
    }
    return moved;
}

void UpdateInstaller::AddWithParents(const std::string& folder, std::set<std::string>& folders) const {
    const std::string top = fs::path(outDir_).lexically_normal().string();
    for (fs::path dir = fs::path(folder).lexically_normal(); folders.insert(dir.string()).second;) {
        if (dir.string().size() <= top.size() || !dir.has_parent_path()) break;
        dir = dir.parent_path();
    }
}

std::string UpdateInstaller::TopFolder(std::string_view name) {
    const auto slash = name.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

bool UpdateInstaller::CopyOutTmpFile(const std::vector<std::string>& names, std::string& failedName) {
    auto fail = [&](const std::string& name, const std::string& why) {
        ReportWriteError("CopyOutTmpFile: " + why);
        failedName = name;
        return false;
    };
    // The verified copies reach the disk first, so no target is replaced by a copy that a power loss could
    // still take back. Only these files are flushed, not the whole file system.
    if (!copies_) {
        copies_ = std::make_shared<engine::FlushBatch>();
        for (const std::string& name : names) {
            std::error_code ec;
            if (fs::is_regular_file(tmpDir_ + name, ec)) copies_->Add(tmpDir_ + name);
        }
    }
    if (const engine::Status flushed = copies_->Wait(); !flushed) return fail(names.front(), flushed.error());
    // Every folder whose names change; flushed once the renames are done.
    std::set<std::string> changed;
    const std::set<std::string, std::less<>> movedWhole = MoveNewFolders(names, changed);
    // One rename per file and nothing else: each target folder is made once, a missing copy is found by
    // the rename itself.
    std::set<std::string, std::less<>> madeFolders;
    for (const std::string& name : names) {
        if (movedWhole.count(TopFolder(name))) continue;
        const std::string target = outDir_ + name;
        const std::string copy = tmpDir_ + name;
        std::error_code ec;
        const std::string folder = fs::path(target).parent_path().string();
        if (madeFolders.insert(folder).second) {
            fs::create_directories(folder, ec);
            if (ec) return fail(name, engine::Format("{0}: {1}", target, ec.message()));
            AddWithParents(folder, changed);
        }
        // The copy lies whole beside its target (same file system): a rename moves it in at once.
        if (::rename(copy.c_str(), target.c_str()) == 0) continue;
        if (errno == ENOENT) {
            // Moved in by an install that was cut short; it must still be the verified file.
            if (!IsInstalled(name)) return fail(name, "the verified copy of " + name + " is missing");
            continue;
        }
        if (errno != EXDEV) {
            const char* full = errno == ENOSPC ? "Disk full. " : "";
            return fail(name, full + engine::Format("{0}: {1}", target, std::strerror(errno)));
        }
        // Another file system: a copy written beside the target, flushed, renamed over it.
        const std::string beside = target + std::string(kInstallSuffix);
        fs::copy_file(copy, beside, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            fs::remove(beside, ec);
            const bool full = ec == std::errc::no_space_on_device;
            return fail(name, (full ? "Disk full. " : "") + engine::Format("{0}: {1}", target, ec.message()));
        }
        engine::Status moved = engine::SyncFileSystem(beside);
        if (moved) moved = engine::ReplaceFile(beside, target, false);
        if (!moved) {
            const std::string error = moved.error();
            fs::remove(beside, ec);
            return fail(name, error);
        }
    }
    // The renames reach the disk before the list that names the new files does: the folders that changed
    // are flushed, side by side.
    engine::FlushBatch folders;
    for (const std::string& folder : changed) folders.Add(folder);
    if (const engine::Status flushed = folders.Wait(); !flushed) return fail(names.front(), flushed.error());
    return true;
}

bool UpdateInstaller::WriteFileList(const std::vector<std::string>& installed) {
    if (!FirstResource::_sdFileDic) FirstResource::_sdFileDic = std::make_shared<FirstResource::FileDic>();
    auto& out = *FirstResource::_sdFileDic;
    if (auto* base = FirstResource::BaseFileDic()) {
        for (const auto& [name, crc] : *base) out[name] = crc;
        base->clear();
    }
    // A listed name stays only when its file is there; the files just moved in are known to be.
    const std::unordered_set<std::string_view> present(installed.begin(), installed.end());
    std::vector<FileListEntry> entries;
    for (const auto& [name, crc] : out) {
        std::error_code ec;
        if (present.count(name) || fs::is_regular_file(outDir_ + name, ec))
            entries.push_back({name, crc, FirstResource::GetFileSize(name)});
    }
    engine::AtomicFileWriter writer;
    std::string error;
    const std::string text = FileList::Write(entries);
    const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (DataWriter(outDir_).Open(writer, "filelist.txt", kInstallSuffix, &error)) {
        engine::Status written = writer.Write(bytes);
        if (written) written = writer.Commit(true);
        if (written) return true;
        error = written.error();
    }
    ReportWriteError("WriteFileList: " + error);
    return false;
}

void UpdateInstaller::RemoveDir(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) {
        const std::string text = engine::Format("RemoveDir {0}: {1}", path, ec.message());
        Log::Error(text);
        FirstRecordMsg::Error(text, MsgType::HandleFileException);
    }
}

}  // namespace vorn
