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

}  // namespace

bool WriteFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::error_code ec;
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

std::string Packer::ListOf(const std::vector<BuiltFile>& files, bool baseOnly) {
    std::vector<FileListEntry> entries;
    for (const auto& f : files) {
        if (baseOnly && !f.base) continue;
        entries.push_back({f.name, ContentCrc::TextOf(f.bytes), FileList::SizeInKB(f.bytes.size())});
    }
    return FileList::Write(entries);
}

bool Packer::WritePackage(const SourceTree& tree, const std::vector<BuiltFile>& files, const fs::path& path,
                          std::string* error) const {
    // Package files are scrambled when the package key is set; the package list names their plain CRCs,
    // which are what the CDN lists carry for the same content.
    auto scrambled = [&](std::vector<std::uint8_t> b) {
        if (xorKey_ != 0) ContentMask::SimpleXor(b, xorKey_);
        return b;
    };
    std::vector<BuiltFile> packaged;
    for (const auto& f : files) {
        if (f.inPackage) packaged.push_back(f);
    }
    std::map<std::string, std::pair<std::vector<std::uint8_t>, bool>> entries;  // name -> bytes, compress
    for (const auto& f : packaged) entries["assets/" + d_.platform + "/" + f.name] = {scrambled(f.bytes), false};
    for (const auto& text : d_.packageTexts) {
        auto bytes = tree.Read(text, error);
        if (!bytes) return false;
        entries["assets/" + text] = {scrambled(std::move(*bytes)), true};
    }
    entries["assets/filelist.txt"] = {scrambled(Bytes(ListOf(packaged, false))), true};
    entries["assets/version.txt"] = {scrambled(Bytes(VersionText::PackageText(d_.packageVersion))), true};
    ContentBuilder builder(d_, mask_);
    auto store = builder.BuildStore(tree, error);
    if (!store) return false;
    entries[engine::Resources::kStoreEntry] = {std::move(*store), false};

    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    engine::ZipWriter zip;
    if (!zip.Create(path.string(), error)) return false;
    for (const auto& [name, entry] : entries) {
        if (!zip.Add(name, entry.first, entry.second, error)) return false;
    }
    return zip.Close(error);
}

bool Packer::WriteCdnVersion(const std::vector<BuiltFile>& files, const fs::path& root, std::string* error) const {
    for (const auto& f : files) {
        if (!WriteFileBytes(root / f.name, f.bytes, error)) return false;
    }
    const std::string all = ListOf(files, false);
    return WriteFileText(root / "filelist.txt", all, error) && WriteFileText(root / "basefilelist.txt", all, error) &&
           WriteFileText(root / "basefilelist_little.txt", ListOf(files, true), error);
}

bool Packer::Run(const fs::path& sourceRoot, const fs::path& outDir, std::string* error) const {
    const ContentBuilder builder(d_, mask_);
    auto packageTree = SourceTree::Scan(sourceRoot, "", error);
    if (!packageTree) return false;
    auto packageFiles = builder.Build(*packageTree, error);
    if (!packageFiles) return false;
    if (!WritePackage(*packageTree, *packageFiles, outDir / d_.archiveName, error)) return false;

    const fs::path cdn = outDir / "cdn";
    std::string lastVersion;
    std::string luaMainCrc;
    for (const auto& v : d_.cdnVersions) {
        auto tree = SourceTree::Scan(sourceRoot, v.overlay, error);
        if (!tree) return false;
        auto files = builder.Build(*tree, error);
        if (!files) return false;
        if (!WriteCdnVersion(*files, cdn / v.name, error)) return false;
        lastVersion = v.name;
        for (const auto& f : *files) {
            if (f.name == ContentBuilder::kLuaMain) luaMainCrc = ContentCrc::TextOf(f.bytes);
        }
    }
    if (lastVersion.empty()) return true;
    for (const auto& name : d_.rootFiles) {
        auto bytes = packageTree->Read(name, error);
        if (!bytes || !WriteFileBytes(cdn / name, *bytes, error)) return false;
    }
    std::string check;
    for (const auto& line : d_.checkLines) check += line + "\n";
    if (!luaMainCrc.empty()) check += "luamain," + std::string(ContentBuilder::kLuaMain) + "," + luaMainCrc + "\n";
    return WriteFileText(cdn / "version.txt", VersionText::RootText(lastVersion), error) && WriteFileText(cdn / "check.txt", check, error);
}

}  // namespace vorn::pack
