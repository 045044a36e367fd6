// UpdateWork: creation and repair of the out directory at start-up.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/AtomicFile.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "engine/text/Utf8.h"
#include "shell/boot/KeyValueText.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/DataWriter.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"
#include "shell/common/MsgType.h"
#include "shell/common/content/FileList.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

namespace fs = std::filesystem;
using engine::Str;

namespace {

// Boot texts of the out directory are small; a larger file is not one of ours.
constexpr std::uintmax_t kMaxOutTextBytes = 1u << 20;

std::string FirstLineOf(const std::string& path) {
    std::error_code ec;
    // When file_size fails it returns the largest value of its type, so that case also ends here
    // and yields an empty line instead of an exception.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxOutTextBytes) return "";
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto lines = FirstUtil::ReadAllLines(buffer.str());
    return lines.empty() ? std::string() : lines.front();
}

// A missing, unreadable or over 64 MiB file counts as empty. The limit is wider than that of
// FirstLineOf because the file list is read through here.
std::string ReadWhole(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > (64u << 20)) return "";
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void ReportException(const std::exception& e, int code) {
    Log::Exception(e);
    FirstRecordMsg::Error(std::string(e.what()), code);
}

// Dotted version pieces as numbers; a piece that is not a number counts as -1 (older than any number).
std::vector<long long> VersionPieces(std::string_view version) {
    std::vector<long long> pieces;
    for (const std::string& p : Str::Split(version, '.')) {
        std::int64_t n = 0;
        // "1.x.3" gives 1, -1, 3; a negative number also becomes -1, so no piece is ever below
        // that.
        pieces.push_back(Str::TryParseInt(p, n) && n >= 0 ? n : -1);
    }
    return pieces;
}

}  // namespace

// Compares piece by piece, a missing piece counting 0. "version=1.0.9" against "1.0.10" gives 9 <
// 10 in the third piece, so true; "1.2" against "1.2.0" is equal, so false.
bool UpdateWork::IsOutContentOlder(std::string_view outVersionFirstLine, std::string_view packVersion) {
    // The first line is "version=X" (written by the content updater) or a bare version.
    std::string outVersion = Str::Trim(outVersionFirstLine);
    const auto pairs = KeyValueText::Read(outVersion);
    if (!pairs.empty()) outVersion = pairs.front().second;
    // An absent or empty version.txt lands here and counts as older, which makes InitOutDir go
    // through the file list.
    if (outVersion.empty()) return true;
    const auto out = VersionPieces(outVersion);
    const auto pack = VersionPieces(packVersion);
    const std::size_t n = std::max(out.size(), pack.size());
    for (std::size_t i = 0; i < n; ++i) {
        const long long a = i < out.size() ? out[i] : 0;
        const long long b = i < pack.size() ? pack[i] : 0;
        if (a != b) return a < b;
    }
    return false;
}

// Tells three cases apart: no out directory, which is created with its initial texts; a
// packversion.txt that matches this package, which needs no work; and a different one, which is
// rewritten and, if the out content is older than the package, followed by a pruning of
// filelist.txt. Problems are reported, not thrown on, so start-up goes on after them.
void UpdateWork::InitOutDir() {
    const std::string outDir = FirstUtil::OutDir();
    std::error_code ec;
    if (!fs::is_directory(outDir, ec)) {
        try {
            FirstUtil::CreateDirectory(outDir);
        } catch (const std::exception& e) {
            ReportException(e, MsgType::HandleFileException);
            DeleteDir(outDir);
            try {
                FirstUtil::CreateDirectory(outDir);
            } catch (const std::exception& again) {
                // A second failure does not stop here; the texts below are still attempted, and
                // WriteOutTexts reports its own error.
                ReportException(again, MsgType::HandleFileException);
            }
        }
        // A new folder has nothing to lose: its texts need no flush (a power loss leaves a packversion.txt
        // that does not match, and the next start repairs the rest).
        WriteOutTexts({{"filelist.txt", ""},
                       {"version.txt", localVersion},
                       {"initPack.txt", "0"},
                       {"packversion.txt", FirstUtil::PackVersion}},
                      false);
        FirstUtil::WriteLog(engine::Format("create out dir {0}", FirstUtil::PackVersion));
        _isNewApk = true;
        return;
    }
    if (FirstLineOf(outDir + "packversion.txt") == FirstUtil::PackVersion) {
        FirstUtil::WriteLog("PackVersion match ok");
        return;
    }
    // This folder already holds content, so unlike the texts of a new folder these are flushed.
    WriteOutTexts({{"packversion.txt", FirstUtil::PackVersion}, {"initPack.txt", "0"}}, true);
    // Out content as new as the package or newer keeps its list untouched.
    if (!IsOutContentOlder(FirstLineOf(outDir + "version.txt"), FirstUtil::PackVersion)) return;
    try {
        // Both dictionaries are filled before they are dereferenced below.
        FirstResource::InitAppFileList(loccalFileList);
        FirstResource::InitSdFileList(ReadWhole(outDir + "filelist.txt"));
        auto& out = *FirstResource::_sdFileDic;
        const auto& app = *FirstResource::_appFileDic;
        for (auto it = out.begin(); it != out.end();) {
            auto inPackage = app.find(it->first);
            // Drops an out entry only when the package has the same name with another checksum.
            // With a=1, b=2, c=3 in out and a=1, b=9 in the package, b goes while a and c stay.
            // erase returns the next position, so the iterator advances by itself only in the
            // other branch.
            if (inPackage != app.end() && inPackage->second != it->second) it = out.erase(it);
            else ++it;
        }
        std::vector<FileListEntry> entries;
        for (const auto& [name, crc] : out) entries.push_back({name, crc, FirstResource::GetFileSize(name)});
        const std::string text = FileList::Write(entries);
        // Replaced, never truncated in place: a crash leaves the old list or the new one.
        std::string error;
        // A failed write is turned into an exception so that it takes the same reporting path as
        // the errors thrown above.
        if (!DataWriter::Out().WriteText("filelist.txt", text, DataWriter::Folders::Make, &error))
            throw fs::filesystem_error(error, fs::path(outDir + "filelist.txt"), std::make_error_code(std::errc::io_error));
    } catch (const std::exception& e) {
        ReportException(e, MsgType::WriteFileError);
    }
}

void UpdateWork::WriteOutTexts(std::initializer_list<std::pair<std::string_view, std::string_view>> files,
                               bool flush) {
    std::vector<std::string> ascii;
    // Reserving up front keeps the converted strings from moving while the loop adds more, so any
    // view of them held by the batch stays valid.
    ascii.reserve(files.size());
    std::vector<DataWriter::TextFile> batch;
    for (const auto& [path, text] : files) {
        ascii.push_back(engine::utf8::ToAscii(text));
        batch.push_back({path, ascii.back()});
    }
    std::string error;
    // The batch succeeds or fails as one: after an error a single report is made and none of the
    // "ok" lines below is logged.
    if (!DataWriter::Out().WriteTexts(batch, flush, &error)) {
        ReportException(fs::filesystem_error(error, std::make_error_code(std::errc::io_error)), MsgType::WriteFileError);
        return;
    }
    for (const auto& [path, text] : files)
        FirstUtil::WriteLog(engine::Format("WriteText: {0} ok!", FirstUtil::OutDir() + std::string(path)));
}

// Empties the directory but keeps the folder itself. False means that there was no directory or
// that a removal failed, in which case entries handled earlier are already gone.
bool UpdateWork::DeleteDir(const std::string& path) {
    FirstUtil::WriteLog("delete:" + path);
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    try {
        for (const auto& entry : fs::directory_iterator(path)) fs::remove_all(entry.path());
        return true;
    } catch (const std::exception& e) {
        ReportException(e, MsgType::HandleFileException);
        return false;
    }
}

}  // namespace vorn
