#include "tools/pack/PackCommand.h"

#include <CLI/CLI.hpp>

#include "engine/core/Settings.h"
#include "tools/pack/CdnVerifier.h"
#include "tools/pack/Packer.h"

namespace vorn::pack {

int RunPackCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"vorn-pack: builds bundles, file lists, the CDN tree and the package from a content source tree"};
    app.require_subcommand(1);
    std::string settingsFile;
    app.add_option("--settings", settingsFile, "settings file merged over the built-in defaults (mask constants)");

    std::string source, description, outDir;
    CLI::App* build = app.add_subcommand("build", "pack a source tree");
    build->add_option("source", source, "content source folder")->required();
    build->add_option("--description", description, "pack description (default: SOURCE/pack.toml)");
    build->add_option("--out", outDir, "output folder")->required();

    std::string cdnDir, platform = "Android";
    CLI::App* verify = app.add_subcommand("verify", "check a CDN tree against its file lists");
    verify->add_option("cdn", cdnDir, "CDN folder (holds version.txt and the versioned roots)")->required();
    verify->add_option("--platform", platform, "name of the manifest bundle");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return code == 0 ? 0 : 2;
    }
    engine::Settings::ResetToDefaults();
    if (!settingsFile.empty()) {
        std::string error;
        if (!engine::Settings::Current().LoadFile(settingsFile, &error)) {
            err << "vorn-pack: " << error << "\n";
            return 2;
        }
    }
    const MaskConstants mask = MaskConstants::FromSettings();
    if (*build) {
        std::string error;
        if (description.empty()) description = (std::filesystem::path(source) / "pack.toml").string();
        auto d = PackDescription::Load(description, &error);
        if (!d) {
            err << "vorn-pack: " << error << "\n";
            return 1;
        }
        const auto key = static_cast<std::uint8_t>(engine::Settings::Current().GetInt("content.package_xor_key") & 0xFF);
        Packer packer(*d, mask, key);
        if (!packer.Run(source, outDir, &error)) {
            err << "vorn-pack: " << error << "\n";
            return 1;
        }
        out << "packed " << source << " into " << outDir << "\n";
        return 0;
    }
    const auto problems = CdnVerifier(mask, platform).Verify(cdnDir);
    for (const auto& p : problems) out << p << "\n";
    if (!problems.empty()) {
        out << problems.size() << " problem(s) in " << cdnDir << "\n";
        return 1;
    }
    out << cdnDir << ": every list matches its files\n";
    return 0;
}

}  // namespace vorn::pack
