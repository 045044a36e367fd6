/*
 * Writes whole files below one root directory, each through an atomic replacement. Relative names
 * pass through PathOf; whole paths pass through Confine, which resolves links and hands the
 * remaining name to PathOf, so both kinds meet the same name check. Single writes then join in
 * WriteFull, while a batch keeps one open writer per file and replaces the targets only when all
 * contents are written. An object with an empty root refuses every write.
 */
#include "shell/common/DataWriter.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

// An empty root stays empty: it confines nothing, so nothing is written.
std::string WithSlash(std::string path) {
    // PathOf joins by plain concatenation and relies on this slash: "/data" and "/data/" both give
    // "/data/".
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// A view of the caller's memory, not a copy, so the text must outlive the write.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The writer's callers take the reason through an out-parameter for now.
bool Passed(const engine::Status& status, std::string* error) {
    // The reason is set only on failure; after a success `error` keeps whatever it held before.
    if (!status && error) *error = status.error();
    return status.ok();
}

bool Refuse(std::string* error, std::string_view path) {
    if (error) *error = std::string(path) + " is outside the data directory";
    return false;
}

}  // namespace

DataWriter DataWriter::Data() { return DataWriter(engine::Application::persistentDataPath()); }

DataWriter DataWriter::Out() {
    const std::string& data = engine::Application::persistentDataPath();
    // Without a data directory the root must stay empty: "out/" alone would name a folder below
    // the working directory and writes would go there.
    return DataWriter(data.empty() ? std::string() : WithSlash(data) + "out/");
}

DataWriter::DataWriter(std::string root) : root_(WithSlash(std::move(root))) {}

std::optional<std::string> DataWriter::PathOf(std::string_view relative) const {
    if (root_.empty() || !engine::SafePath::IsSafeRelative(relative)) return std::nullopt;
    return root_ + std::string(relative);
}

std::optional<std::string> DataWriter::Confine(std::string_view path) const {
    if (root_.empty() || path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::error_code ec;
    // Links resolved on both sides, so neither a link inside the directory nor ".." pieces lead out of it.
    const fs::path root = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    if (ec) return std::nullopt;
    // weakly_canonical accepts a path whose last pieces do not exist yet, which a new file needs.
    const fs::path full = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec) return std::nullopt;
    const fs::path inside = full.lexically_relative(root);
    // With root /data, /data/out/a.txt leaves out/a.txt and is accepted; /other/a.txt leaves
    // ../other/a.txt and is refused by its first piece; the root itself leaves "." and is no file
    // name.
    if (inside.empty() || inside == "." || *inside.begin() == "..") return std::nullopt;
    // The result starts with root_ as it was given, not with the resolved root, but links further
    // down are already replaced by their targets.
    return PathOf(inside.generic_string());
}

bool DataWriter::WriteFull(const std::string& full, std::span<const std::uint8_t> bytes, Folders folders,
                           std::string* error) {
    std::error_code ec;
    // Under Folders::Make this check is skipped and the folder is left to WriteFileAtomically.
    if (folders == Folders::MustExist && !fs::is_directory(fs::path(full).parent_path(), ec)) {
        if (error) *error = "Could not find a part of the path: " + full;
        return false;
    }
    return Passed(engine::WriteFileAtomically(full, bytes), error);
}

bool DataWriter::Write(std::string_view relative, std::span<const std::uint8_t> bytes, Folders folders,
                       std::string* error) const {
    const auto full = PathOf(relative);
    if (!full) return Refuse(error, relative);
    return WriteFull(*full, bytes, folders, error);
}

bool DataWriter::WriteText(std::string_view relative, std::string_view text, Folders folders,
                           std::string* error) const {
    return Write(relative, AsBytes(text), folders, error);
}

bool DataWriter::WriteTexts(std::span<const TextFile> files, bool flush, std::string* error) const {
    // A fixed suffix: a batch cut short by a crash leaves temporary files the next batch reuses.
    constexpr std::string_view kBatchSuffix = ".writing";
    std::vector<std::unique_ptr<engine::AtomicFileWriter>> writers;
    for (const TextFile& file : files) {
        auto writer = std::make_unique<engine::AtomicFileWriter>();
        // Every file is opened, written and closed before the first Commit below, so a failure in
        // this loop returns with no target replaced.
        if (!Open(*writer, file.name, kBatchSuffix, error) || !Passed(writer->Write(AsBytes(file.text)), error) ||
            !Passed(writer->Close(flush), error)) {
            return false;
        }
        writers.push_back(std::move(writer));
    }
    // The folder entry is flushed with the last rename into each folder.
    for (std::size_t i = 0; i < writers.size(); ++i) {
        const fs::path folder = fs::path(writers[i]->path()).parent_path();
        bool lastInFolder = true;
        // Looks for a later file in the same folder. For a/1, b/1, a/2 the first commit leaves the
        // folder flush to the third, while b/1 and a/2 each flush their own folder.
        for (std::size_t j = i + 1; j < writers.size() && lastInFolder; ++j)
            lastInFolder = fs::path(writers[j]->path()).parent_path() != folder;
        if (!Passed(writers[i]->Commit(flush && lastInFolder), error)) return false;
    }
    return true;
}

bool DataWriter::WriteAt(std::string_view path, std::string_view bytes, Folders folders, std::string* error) const {
    const auto full = Confine(path);
    if (!full) return Refuse(error, path);
    return WriteFull(*full, AsBytes(bytes), folders, error);
}

// True means only that the writer is open: Write, Close and Commit stay with the caller, in the
// order WriteTexts uses.
bool DataWriter::Open(engine::AtomicFileWriter& writer, std::string_view relative, std::string_view tempSuffix,
                      std::string* error) const {
    const auto full = PathOf(relative);
    if (!full) return Refuse(error, relative);
    return Passed(writer.Open(*full, tempSuffix), error);
}

}  // namespace vorn
