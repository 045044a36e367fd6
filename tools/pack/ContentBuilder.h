#pragma once
// Builds the content of one version from a source tree: every described bundle, the two masked script
// bundles lua/lua_main.ab and lua/lua_config.ab, the manifest bundle named after the platform, and the
// plain content files. Names are the plain list names ("lib/ttffont/gamefont.ab", "Android").
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundleManifest.h"
#include "tools/pack/PackDescription.h"
#include "tools/pack/SourceTree.h"

namespace vorn::pack {

struct BuiltFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool bundle = false;     // goes below the platform folder in the package
    bool inPackage = false;  // shipped inside the package
    bool base = false;       // listed in basefilelist_little.txt
};

struct MaskConstants {
    std::uint32_t multiplier = 0;
    std::uint32_t increment = 0;
    // content.mask_multiplier and content.mask_increment of the current settings.
    static MaskConstants FromSettings();
};

class ContentBuilder {
public:
    static constexpr const char* kLuaMain = "lua/lua_main.ab";
    static constexpr const char* kLuaConfig = "lua/lua_config.ab";

    ContentBuilder(const PackDescription& description, MaskConstants mask) : d_(description), mask_(mask) {}

    // Takes each file as soon as it is built (so only one is held at a time); false stops the build.
    using FileSink = std::function<bool(BuiltFile&& file, std::string* error)>;

    // Files in name order; nullopt (and a reason) when a source is missing or malformed.
    std::optional<std::vector<BuiltFile>> Build(const SourceTree& tree, std::string* error) const;
    // The same files, in build order, handed to `sink` one by one.
    bool Build(const SourceTree& tree, const FileSink& sink, std::string* error) const;
    // How many files Build makes from this tree.
    std::size_t FileCount(const SourceTree& tree) const;
    struct Missing {
        std::string owner;   // the bundle (or "cdn.files") that names the source
        std::string source;  // "" when every described source has files
    };
    // The first described source with no file in this tree.
    Missing MissingSource(const SourceTree& tree) const;
    // The built-in store bundle ("resources") of the package.
    std::optional<std::vector<std::uint8_t>> BuildStore(const SourceTree& tree, std::string* error) const;

    // A script's name in lua/lua_main or lua/lua_config: its path below the script root without ".lua",
    // with "/" turned into "." (the name `require` asks for).
    static std::string ModuleName(const std::string& pathBelowRoot);

private:
    // The described bundles followed by the members of every bundle group found in this tree.
    std::vector<BundleSpec> Bundles(const SourceTree& tree) const;
    std::optional<std::vector<std::uint8_t>> BuildBundle(const SourceTree& tree, const BundleSpec& spec,
                                                         std::vector<std::string>& dependencies, std::string* error) const;
    std::optional<std::vector<std::uint8_t>> BuildAudioBank(const SourceTree& tree, const AudioBankSpec& spec,
                                                            std::string* error) const;
    bool BuildScripts(const SourceTree& tree, const FileSink& sink, std::string* error) const;

    const PackDescription& d_;
    MaskConstants mask_;
};

}  // namespace vorn::pack
