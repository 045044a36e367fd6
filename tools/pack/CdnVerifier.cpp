/*
 * Reads a finished CDN tree and collects what disagrees in it as lines of text. Verify checks the
 * top-level files, then passes each folder holding a filelist.txt to VerifyVersion. There the
 * three lists are parsed first, and the script and manifest checks look names up in them. Most
 * problems do not end the run, so one pass can report many. The mask constants and platform name
 * must be those the content was built with.
 */
#include "tools/pack/CdnVerifier.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/AssetValue.h"
#include "shell/common/content/ContentCrc.h"
#include "shell/common/content/ContentMask.h"
#include "shell/common/content/FileList.h"
#include "shell/common/content/VersionText.h"

namespace vorn::pack {
namespace fs = std::filesystem;
namespace {

// Binary mode keeps the bytes as stored, which the CRC and size checks rely on. A file that cannot
// be opened gives nullopt, an empty one an empty vector.
std::optional<std::vector<std::uint8_t>> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace

std::vector<std::string> CdnVerifier::Verify(const fs::path& cdnRoot) const {
    std::vector<std::string> problems;
    auto version = ReadAll(cdnRoot / "version.txt");
    if (!version) {
        problems.push_back("version.txt is missing");
        return problems;
    }
    const std::string current = VersionText::RootVersion(Text(*version));
    // The empty test is needed because cdnRoot / "" still names the root folder, which
    // is_directory would accept.
    if (current.empty() || !fs::is_directory(cdnRoot / current)) {
        problems.push_back("version.txt names no versioned root: '" + current + "'");
    }
    if (!fs::exists(cdnRoot / "check.txt")) problems.push_back("check.txt is missing");
    std::vector<std::string> versions;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cdnRoot, ec)) {
        if (entry.is_directory() && fs::exists(entry.path() / "filelist.txt")) {
            versions.push_back(entry.path().filename().string());
        }
    }
    // Directory order is unspecified, so sorting keeps the report stable. It is plain text order:
    // "1.10" comes before "1.9".
    std::sort(versions.begin(), versions.end());
    for (const auto& v : versions) VerifyVersion(cdnRoot / v, v, problems);
    return problems;
}

void CdnVerifier::VerifyVersion(const fs::path& root, const std::string& version, std::vector<std::string>& problems) const {
    std::map<std::string, std::map<std::string, std::string>> lists;  // list -> name -> crc
    for (const char* list : {"filelist.txt", "basefilelist.txt", "basefilelist_little.txt"}) {
        const std::string where = version + "/" + list;
        auto text = ReadAll(root / list);
        if (!text) {
            problems.push_back(where + " is missing");
            continue;
        }
        const auto parsed = FileList::Parse(Text(*text));
        if (parsed.ignoredLines || parsed.unsafeNames) {
            problems.push_back(where + ": " + std::to_string(parsed.ignoredLines + parsed.unsafeNames) + " unusable lines");
        }
        auto& names = lists[list];
        for (const auto& e : parsed.entries) {
            // Recorded before the file is opened, so a missing file still counts as listed in the
            // checks below.
            names[e.name] = e.crc;
            auto bytes = ReadAll(root / e.name);
            if (!bytes) {
                problems.push_back(where + ": " + e.name + " is missing");
                continue;
            }
            const std::string crc = ContentCrc::TextOf(*bytes);
            if (crc != e.crc) problems.push_back(where + ": " + e.name + " has CRC " + crc + ", listed " + e.crc);
            const int kb = FileList::SizeInKB(bytes->size());
            if (!e.sizeKB || *e.sizeKB != kb) {
                problems.push_back(where + ": " + e.name + " is " + std::to_string(kb) + " KB, listed " +
                                   (e.sizeKB ? std::to_string(*e.sizeKB) : std::string("without a size")));
            }
        }
    }
    // One direction only: the full list may hold more. If the full list was missing, the lookup
    // inserts an empty map, which does not disturb the one being walked because std::map insertion
    // keeps references valid.
    for (const auto& [name, crc] : lists["basefilelist_little.txt"]) {
        auto it = lists["basefilelist.txt"].find(name);
        if (it == lists["basefilelist.txt"].end() || it->second != crc) {
            problems.push_back(version + "/basefilelist_little.txt: " + name + " differs from basefilelist.txt");
        }
    }
    // Searched as raw text, so the folder in front of the name does not matter.
    auto text = ReadAll(root / "filelist.txt");
    if (text && Text(*text).find("lua_main.ab") == std::string::npos) {
        problems.push_back(version + "/filelist.txt does not name lua_main.ab");
    }
    for (const char* script : {ContentBuilder::kLuaMain, ContentBuilder::kLuaConfig}) {
        if (!lists["filelist.txt"].count(script)) continue;
        auto bytes = ReadAll(root / script);
        if (!bytes) continue;
        // The same call masks the bundle in ContentBuilder, and applying it again restores the
        // bytes, provided the constants match.
        ContentMask::Mask(*bytes, mask_.multiplier, mask_.increment);
        auto layout = engine::AssetBundleFormat::Parse(*bytes);
        if (!layout) problems.push_back(version + "/" + script + " does not unmask into a bundle: " + layout.error());
        else if (layout->bundleName != script) problems.push_back(version + "/" + script + " is named " + layout->bundleName);
    }
    if (!lists["filelist.txt"].count(platform_)) {
        problems.push_back(version + ": the manifest " + platform_ + " is not listed");
        return;
    }
    auto bytes = ReadAll(root / platform_);
    std::string why;
    std::shared_ptr<engine::AssetBundleManifest> manifest;
    if (bytes) {
        auto layout = engine::AssetBundleFormat::Parse(*bytes);
        if (!layout) why = layout.error();
        // A failed parse yields an empty list here, so the loop is skipped and the parse error
        // stays in why.
        for (const auto& e : layout ? layout->entries : std::vector<engine::BundleEntryInfo>{}) {
            if (e.type != engine::AssetType::AssetBundleManifest) continue;
            auto raw = engine::AssetBundleFormat::ReadEntry(*bytes, e);
            // Each step runs only if the one before succeeded; otherwise the earlier error is
            // passed along into why.
            auto value = raw ? engine::AssetValue::Decode(*raw) : engine::Fail(raw.error());
            auto decoded = value ? engine::AssetBundleManifest::Decode(*value) : engine::Fail(value.error());
            if (decoded) manifest = *decoded;
            else why = decoded.error();
        }
    }
    if (!manifest) {
        problems.push_back(version + "/" + platform_ + " holds no readable manifest: " + why);
        return;
    }
    // The reverse is not checked, since ContentBuilder also emits content files, audio banks and
    // the manifest bundle itself, which the manifest does not name.
    for (const auto& b : manifest->GetAllAssetBundles()) {
        if (!lists["filelist.txt"].count(b)) problems.push_back(version + ": manifest names " + b + ", which is not listed");
    }
}

}  // namespace vorn::pack
