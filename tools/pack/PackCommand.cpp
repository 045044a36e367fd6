/*
 * Parses the command line, loads the settings and then either packs a source tree or checks a CDN
 * tree. Settings come before the mask constants and the package key, because both are read from
 * them. Results go to `out`; errors of the build and progress lines go to `err`, which keeps the
 * JSON summary readable by other programs. Each way out maps to one of the exit codes.
 */
#include "tools/pack/PackCommand.h"

#include <CLI/CLI.hpp>

#include "engine/core/Settings.h"
#include "tools/pack/CdnVerifier.h"
#include "tools/pack/Packer.h"

#ifndef VORN_VERSION
// A build that defines this itself must pass a quoted string, since it is appended to a
// std::string.
#define VORN_VERSION "unknown"
#endif

namespace vorn::pack {

int RunPackCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"vorn-pack: builds bundles, file lists, the CDN tree and the package from a content source tree"};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("vorn-pack ") + VORN_VERSION);
    std::string settingsFile;
    app.add_option("--settings", settingsFile, "settings file merged over the built-in defaults (mask constants)");

    std::string source, description, outDir;
    bool json = false, quiet = false;
    CLI::App* build = app.add_subcommand("build", "pack a source tree");
    build->add_option("source", source, "content source folder")->required();
    build->add_option("--description", description, "pack description (default: SOURCE/pack.toml)");
    build->add_option("--out", outDir, "output folder")->required();
    build->add_flag("--json", json, "print the change summary as JSON");
    build->add_flag("--quiet", quiet, "no progress lines on the error stream");

    std::string cdnDir, platform = "Android";
    CLI::App* verify = app.add_subcommand("verify", "check a CDN tree against its file lists");
    verify->add_option("cdn", cdnDir, "CDN folder (holds version.txt and the versioned roots)")->required();
    verify->add_option("--platform", platform, "name of the manifest bundle");

    try {
        app.parse(argc, argv);
        // The parser accepts zero subcommands, so their absence is raised here as a parse error
        // and reported by the handler below like other usage errors.
        if (!*build && !*verify) throw CLI::RequiredError("a subcommand (build or verify)");
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        // CLI11 also ends --help and --version by throwing, with exit code 0. Its various non-zero
        // codes all become kExitUsage.
        return code == 0 ? kExitOk : kExitUsage;
    }
    // The settings are shared state, so a second call in the same process must not inherit the
    // first call's file.
    engine::Settings::ResetToDefaults();
    if (!settingsFile.empty()) {
        if (const engine::Status loaded = engine::Settings::Current().LoadFile(settingsFile); !loaded) {
            err << "vorn-pack: " << loaded.error() << "\n";
            return kExitUsage;
        }
    }
    const MaskConstants mask = MaskConstants::FromSettings();
    if (*build) {
        std::string error;
        if (description.empty()) description = (std::filesystem::path(source) / "pack.toml").string();
        auto d = PackDescription::Load(description, &error);
        if (!d) {
            err << "vorn-pack: " << error << "\n";
            return kExitContent;
        }
        // Only the low byte is kept: a setting of 300 gives 44.
        const auto key = static_cast<std::uint8_t>(engine::Settings::Current().GetInt("content.package_xor_key") & 0xFF);
        const Packer packer(*d, mask, key, quiet ? nullptr : &err);
        PackSummary summary;
        const PackOutcome outcome = packer.Run(source, outDir, &error, &summary);
        if (outcome != PackOutcome::Ok) {
            err << "vorn-pack: " << error << "\n";
            // A failed write is told apart from the other failures, which count as wrong content.
            return outcome == PackOutcome::OutputError ? kExitOutput : kExitContent;
        }
        if (json) {
            summary.WriteJson(out);
        } else {
            out << "packed " << source << " into " << outDir << "\n";
            summary.WriteText(out);
        }
        return kExitOk;
    }
    const auto problems = CdnVerifier(mask, platform).Verify(cdnDir);
    // Problems are the result of a verify run, so they go to the normal output and not to the
    // error stream.
    for (const auto& p : problems) out << p << "\n";
    if (!problems.empty()) {
        out << problems.size() << " problem(s) in " << cdnDir << "\n";
        return kExitContent;
    }
    out << cdnDir << ": every list matches its files\n";
    return kExitOk;
}

}  // namespace vorn::pack
