#pragma once
// The pack description: a small TOML file that says which source folders become which bundles, where the
// scripts are, what goes into the package and which CDN versions to produce (docs/formats.md, "Pack
// description").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::pack {

struct BundleSpec {
    std::string name;                       // bundle file name, ".ab" appended when missing
    std::vector<std::string> sources;       // files or folders of the source tree
    std::vector<std::string> dependencies;  // bundles it needs besides those its references name
    bool scene = false;
    bool inPackage = true;  // shipped inside the package as well as on the CDN
    bool base = false;      // listed in basefilelist_little.txt (fetched by the boot)
    bool compress = true;   // LZ4 entries
};

// One bundle per entry directly inside a folder (a file or a sub-folder), for content made of many alike
// parts. Every member is `member` with the entry's name (a file without its last extension) put in place
// of the "{}" of its name and the entry as its one source.
struct BundleGroupSpec {
    std::string folder;  // "terrain"
    BundleSpec member;   // name "lib/terrain/{}.ab"; dependencies, package, base, compress
};

// An audio bank: every sound file below `folder` becomes an event "event:/" + its path below the folder
// without extension (docs/formats.md, "Audio banks"). The bank is a plain CDN file named `name`.
struct AudioBankSpec {
    std::string name;                     // "sound/ui.bank"
    std::string folder;                   // "sound/ui"
    std::vector<std::string> parameters;  // every event's parameters, each starting at 0
    bool base = false;                    // listed in basefilelist_little.txt (fetched by the boot)
};

struct CdnVersionSpec {
    std::string name;     // "1.0.001"
    std::string overlay;  // source folder whose files replace or add files for this version ("" none)
    // True: the version builds on the previous one (its source with every overlay so far, then its own);
    // false: on the plain source with only its own overlay.
    bool cumulative = true;
};

struct PackDescription {
    std::string platform = "Android";
    std::string packageVersion = "1.0.000";
    std::string archiveName = "package.apk";
    std::uint64_t seed = 0;                  // salt generator seed
    std::vector<std::string> packageTexts;   // plain files copied into the package's assets/
    std::vector<std::string> contentFiles;   // plain files also served (and listed) on the CDN
    std::vector<std::string> rootFiles;      // plain files at the CDN root beside check.txt (unversioned)
    std::string resourcesFolder;             // source folder of the built-in store ("" none)
    std::string scriptsRoot;                 // folder of the Lua scripts ("" none)
    std::vector<std::string> configPrefixes = {"config/"};  // script paths (below the root) for lua/lua_config
    std::vector<std::string> checkLines;     // lines of check.txt
    std::vector<BundleSpec> bundles;
    std::vector<BundleGroupSpec> bundleGroups;  // expanded per version, so an overlay may add members
    std::vector<AudioBankSpec> audioBanks;
    std::vector<CdnVersionSpec> cdnVersions;

    // Null (and a reason) for a file that is not a valid description. Unknown keys and keys of the wrong
    // type are errors, one line each, naming `source` (the file), the line and the key.
    static std::optional<PackDescription> Load(const std::string& path, std::string* error);
    static std::optional<PackDescription> Parse(std::string_view text, std::string* error,
                                                std::string_view source = "pack.toml");

    // The overlay folders of version `index`, applied in order over the plain source.
    std::vector<std::string> OverlaysOf(std::size_t index) const;
};

}  // namespace vorn::pack
