/*
 * Builds a pack in a fixed order: the package archive first, then the CDN versions one after
 * another, then the root files that point at the last version. Run scans one SourceTree for the
 * package and a new one per version, and hands them to WritePackage or WriteCdnVersion. Both let
 * ContentBuilder push built files into a sink, which writes the bytes out and keeps only a Record
 * of each. Those records become the file lists and the Listing that Run compares between versions
 * for the summary. Failures travel up as a PackOutcome plus a text in `error`.
 */
#include "tools/pack/Packer.h"

#include <fstream>
#include <map>

#include "engine/assets/Resources.h"
#include "engine/io/ZipWriter.h"
#include "shell/common/content/ContentCrc.h"
#include "shell/common/content/ContentMask.h"
#include "shell/common/content/FileList.h"
#include "shell/common/content/VersionText.h"

namespace vorn::pack {
namespace fs = std::filesystem;
namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// What the lists need of a built file once its bytes are written.
struct Record {
    std::string crc;
    std::uint64_t bytes = 0;
    bool base = false;
};

Listing ListingOf(const std::map<std::string, Record>& records) {
    Listing listing;
    for (const auto& [name, r] : records) listing[name] = {r.crc, r.bytes};
    return listing;
}

// The file-list text: one "name\tcrc\tsizeKB" line each, in name order.
std::string ListText(const std::map<std::string, Record>& records, bool baseOnly) {
    std::vector<FileListEntry> entries;
    for (const auto& [name, r] : records) {
        if (!baseOnly || r.base) entries.push_back({name, r.crc, FileList::SizeInKB(r.bytes)});
    }
    return FileList::Write(entries);
}

}  // namespace

bool WriteFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::error_code ec;
    // An error here is left to the open below, which fails when the folder is missing.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return Fail(error, "cannot write " + path.string());
    }
    return true;
}

bool WriteFileText(const fs::path& path, const std::string& text, std::string* error) {
    return WriteFileBytes(path, Bytes(text), error);
}

// Wraps a sink so that it counts files and bytes before passing them on. A line is printed when
// done * 10 / total changes: with 25 files the third one takes it from 20 / 25 = 0 to 30 / 25 = 1.
// Without a progress stream or files the sink comes back unwrapped, which also avoids dividing by
// a zero total.
ContentBuilder::FileSink Packer::Counting(const std::string& treeName, std::size_t total,
                                          const ContentBuilder::FileSink& sink) const {
    if (!progress_ || total == 0) return sink;
    // Shared pointers, because the lambda's captures are const and copies of the returned sink
    // must go on with the same counts.
    auto done = std::make_shared<std::size_t>(0);
    auto bytes = std::make_shared<std::uint64_t>(0);
    return [=, this](BuiltFile&& f, std::string* error) {
        *bytes += f.bytes.size();
        const std::size_t before = *done * 10 / total;
        ++*done;
        if (*done * 10 / total != before || *done == total) {
            *progress_ << "vorn-pack: " << treeName << ": " << *done << "/" << total << " files, " << Megabytes(*bytes)
                       << " MB\n";
        }
        return sink(std::move(f), error);
    };
}

// Gives an empty string when nothing is missing. Otherwise the overlays are scanned one at a time,
// without the base source, and the first one that has the path is named as a hint.
std::string Packer::MissingSourceText(const fs::path& sourceRoot, const SourceTree& tree, const std::string& treeName) const {
    const ContentBuilder builder(d_, mask_);
    const auto [owner, missing] = builder.MissingSource(tree);
    if (missing.empty()) return "";
    std::string text = treeName + ": " + owner + ": no source files at " + missing;
    for (std::size_t i = 0; i < d_.cdnVersions.size(); ++i) {
        const auto& overlay = d_.cdnVersions[i].overlay;
        // Joined to the root, an empty overlay name would scan the whole base source instead.
        if (overlay.empty()) continue;
        auto only = SourceTree::Scan(sourceRoot / overlay, {}, nullptr);
        if (only && !only->Collect(missing).empty()) {
            return text + " (it exists only in the overlay " + overlay + " of version " + d_.cdnVersions[i].name + ")";
        }
    }
    return text;
}

// Gathers `entries` by archive name and only then writes them, so the archive follows the map's
// name order and not the order of building. `listing` gets the built files only, without the
// texts, the lists or the store.
PackOutcome Packer::WritePackage(const SourceTree& tree, const fs::path& path, Listing& listing, std::string* error) const {
    // Package files are scrambled when the package key is set; the package list names their plain CRCs,
    // which are what the CDN lists carry for the same content.
    auto scrambled = [&](std::vector<std::uint8_t> b) {
        if (xorKey_ != 0) ContentMask::SimpleXor(b, xorKey_);
        return b;
    };
    // The built files wait on disk beside the archive until it is written, so only one is in memory.
    const fs::path staging = path.parent_path() / (path.filename().string() + ".files");
    std::error_code ec;
    // Files left from an interrupted run must not stay in the staging folder.
    fs::remove_all(staging, ec);
    struct Staged {
        std::vector<std::uint8_t> bytes;  // small texts; empty when the entry is staged on disk
        bool onDisk = false;
        bool compress = false;
    };
    std::map<std::string, Staged> entries;  // archive name -> content, in archive order
    std::map<std::string, Record> packaged;
    // Build reports just success or failure, so this flag tells a failed write from bad content.
    bool outputFailed = false;
    auto keep = [&](BuiltFile&& f, std::string* why) {
        if (!f.inPackage) return true;
        // CRC and size are taken here, before the bytes are moved out and scrambled.
        packaged[f.name] = {ContentCrc::TextOf(f.bytes), f.bytes.size(), f.base};
        const std::string name = "assets/" + d_.platform + "/" + f.name;
        if (!WriteFileBytes(staging / name, scrambled(std::move(f.bytes)), why)) {
            outputFailed = true;
            return false;
        }
        // The archive records the file's mode: the one entries from memory get, so the bytes stay the same.
        fs::permissions(staging / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
                        ec);
        entries[name] = {{}, true, false};
        return true;
    };
    const ContentBuilder builder(d_, mask_);
    const bool built = builder.Build(tree, Counting("package", builder.FileCount(tree), keep), error);
    // Runs on each way out from here on, and on the normal path only after the zip writer has
    // finished with the staged files.
    auto cleanUp = [&] { fs::remove_all(staging, ec); };
    if (!built) {
        cleanUp();
        if (outputFailed) return PackOutcome::OutputError;
        if (error) *error = "package: " + *error;
        return PackOutcome::ContentError;
    }
    // These texts are read straight from the tree, not built, and go in compressed. The generated
    // lists come later, so they would replace a text with the same entry name.
    for (const auto& text : d_.packageTexts) {
        auto bytes = tree.Read(text, error);
        if (!bytes) {
            cleanUp();
            return PackOutcome::ContentError;
        }
        entries["assets/" + text] = {scrambled(std::move(*bytes)), false, true};
    }
    entries["assets/filelist.txt"] = {scrambled(Bytes(ListText(packaged, false))), false, true};
    entries["assets/version.txt"] = {scrambled(Bytes(VersionText::PackageText(d_.packageVersion))), false, true};
    auto store = builder.BuildStore(tree, error);
    if (!store) {
        cleanUp();
        return PackOutcome::ContentError;
    }
    entries[engine::Resources::kStoreEntry] = {std::move(*store), false, false};
    listing = ListingOf(packaged);

    fs::create_directories(path.parent_path(), ec);
    engine::ZipWriter zip;
    // The first failure stays in `written`: the loop stops, Close is skipped and the message
    // reaches `error`.
    engine::Status written = zip.Create(path.string());
    for (auto& [name, entry] : entries) {
        if (!written) break;
        written = entry.onDisk ? zip.AddFile(name, (staging / name).string(), entry.compress)
                               : zip.Add(name, entry.bytes, entry.compress);
        // The writer keeps its own copy of in-memory entries until it closes.
        std::vector<std::uint8_t>().swap(entry.bytes);
    }
    if (written) written = zip.Close();
    cleanUp();
    if (!written && error) *error = written.error();
    return written ? PackOutcome::Ok : PackOutcome::OutputError;
}

// Writes built files directly under `root`, without the package's XOR step, and then the lists,
// which need the records of the whole build. `luaMainCrc` changes only when this version contains
// ContentBuilder::kLuaMain; otherwise the caller keeps the value of an earlier version.
PackOutcome Packer::WriteCdnVersion(const SourceTree& tree, const std::string& name, const fs::path& root,
                                    Listing& listing, std::string& luaMainCrc, std::string* error) const {
    std::map<std::string, Record> records;
    bool outputFailed = false;
    auto write = [&](BuiltFile&& f, std::string* why) {
        if (!WriteFileBytes(root / f.name, f.bytes, why)) {
            outputFailed = true;
            return false;
        }
        records[f.name] = {ContentCrc::TextOf(f.bytes), f.bytes.size(), f.base};
        return true;
    };
    const ContentBuilder builder(d_, mask_);
    if (!builder.Build(tree, Counting(name, builder.FileCount(tree), write), error)) {
        if (!outputFailed && error) *error = name + ": " + *error;
        return outputFailed ? PackOutcome::OutputError : PackOutcome::ContentError;
    }
    // filelist.txt and basefilelist.txt get the same text; only the little list is cut down to
    // base files.
    const std::string all = ListText(records, false);
    if (!WriteFileText(root / "filelist.txt", all, error) || !WriteFileText(root / "basefilelist.txt", all, error) ||
        !WriteFileText(root / "basefilelist_little.txt", ListText(records, true), error)) {
        return PackOutcome::OutputError;
    }
    if (const auto main = records.find(ContentBuilder::kLuaMain); main != records.end()) luaMainCrc = main->second.crc;
    listing = ListingOf(records);
    return PackOutcome::Ok;
}

PackOutcome Packer::Run(const fs::path& sourceRoot, const fs::path& outDir, std::string* error, PackSummary* summary) const {
    auto packageTree = SourceTree::Scan(sourceRoot, {}, error);
    if (!packageTree) return PackOutcome::ContentError;
    if (const auto missing = MissingSourceText(sourceRoot, *packageTree, "package"); !missing.empty()) {
        Fail(error, missing);
        return PackOutcome::ContentError;
    }
    PackSummary result;
    result.packageVersion = d_.packageVersion;
    Listing packageListing;
    if (const auto outcome = WritePackage(*packageTree, outDir / d_.archiveName, packageListing, error);
        outcome != PackOutcome::Ok) {
        return outcome;
    }
    for (const auto& [name, f] : packageListing) {
        ++result.packageFiles;
        result.packageBytes += f.bytes;
    }

    const fs::path cdn = outDir / "cdn";
    std::string lastVersion;
    // Lives across the loop, so check.txt gets the CRC from the last version that has the file.
    std::string luaMainCrc;
    std::vector<Listing> listings;
    for (std::size_t i = 0; i < d_.cdnVersions.size(); ++i) {
        const auto& v = d_.cdnVersions[i];
        auto tree = SourceTree::Scan(sourceRoot, d_.OverlaysOf(i), error);
        if (!tree) return PackOutcome::ContentError;
        if (const auto missing = MissingSourceText(sourceRoot, *tree, v.name); !missing.empty()) {
            Fail(error, missing);
            return PackOutcome::ContentError;
        }
        Listing listing;
        if (const auto outcome = WriteCdnVersion(*tree, v.name, cdn / v.name, listing, luaMainCrc, error);
            outcome != PackOutcome::Ok) {
            return outcome;
        }
        // Pointers into `listings` are made anew for each version and used before the push_back
        // below, which may move the elements.
        std::vector<std::pair<std::string, const Listing*>> earlier = {{"package", &packageListing}};
        for (std::size_t j = 0; j < i; ++j) earlier.emplace_back(d_.cdnVersions[j].name, &listings[j]);
        result.versions.push_back(PackSummary::Summarise(v.name, listing, earlier));
        listings.push_back(std::move(listing));
        lastVersion = v.name;
    }
    // Set before the root files are written, so a failure after this point still leaves a full
    // summary.
    if (summary) *summary = result;
    // Without CDN versions there is nothing for the root files to point at, so none are written.
    if (lastVersion.empty()) return PackOutcome::Ok;
    // Root files come from the tree without overlays, whatever the versions change.
    for (const auto& name : d_.rootFiles) {
        auto bytes = packageTree->Read(name, error);
        if (!bytes) return PackOutcome::ContentError;
        if (!WriteFileBytes(cdn / name, *bytes, error)) return PackOutcome::OutputError;
    }
    std::string check;
    for (const auto& line : d_.checkLines) check += line + "\n";
    if (!luaMainCrc.empty()) check += "luamain," + std::string(ContentBuilder::kLuaMain) + "," + luaMainCrc + "\n";
    // version.txt names the last version, whose folder is complete by now; check.txt is written
    // only if that succeeded.
    return WriteFileText(cdn / "version.txt", VersionText::RootText(lastVersion), error) &&
                   WriteFileText(cdn / "check.txt", check, error)
               ? PackOutcome::Ok
               : PackOutcome::OutputError;
}

}  // namespace vorn::pack
