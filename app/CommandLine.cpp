/*
 * Turns argv into a CommandLine and decides whether the run may start. CLI11 writes option values
 * straight into the caller's struct and applies the per-option checks; what it can't express, such
 * as an empty --data or a package that is needed only for real runs, is checked by hand
 * afterwards. The outcome is a bool plus an exit code, and messages are already on the console
 * when false comes back. The data directory default is filled in last, once the other checks have
 * passed.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/ExitStatus.h"

#ifndef VORN_VERSION
// Used when the build doesn't define a version, so that --version still has something to print.
#define VORN_VERSION "unknown"
#endif

namespace vorn::app {
namespace {

// A number option: finite and within [low, high], else a one-line message naming the value.
CLI::Validator FiniteIn(double low, double high) {
    // CLI11 takes an empty string from a validator as acceptance and any other string as the error
    // message. The text is only checked here, not changed; CLI11 converts it to the option's own
    // type itself.
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            double value = 0;
            std::size_t used = 0;
            try {
                value = std::stod(text, &used);
            } catch (const std::exception&) {
                // Reached for text with no number in it and for values too large for a double,
                // such as 1e999; zero marks both as rejected for the next test.
                used = 0;
            }
            // The whole text must be consumed: for "30x" std::stod stops after 2 of 3 characters,
            // so it is refused and not read as 30.
            if (used == 0 || used != text.size()) return "'" + text + "' is not a number";
            // std::stod accepts "nan" and "inf". NaN has to be stopped here because both range
            // comparisons below are false for it.
            if (!std::isfinite(value)) return "'" + text + "' is not a finite number";
            if (value < low || value > high) return fmt::format("{} is outside {:g} to {:g}", text, low, high);
            return {};
        },
        fmt::format("NUMBER {:g}..{:g}", low, high));
}

// The package must be a file this process can read; said in one line before anything starts.
bool CheckPackage(const std::string& path) {
    std::error_code ec;
    // Asked separately because on Linux a directory can be opened for reading and fails only at
    // the first read. The error_code overload keeps a path that can't be examined from throwing;
    // it then falls through to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "vorn-shell: --package %s is a directory, not a package archive\n", path.c_str());
        return false;
    }
    // Only opening is tried; whether the content is a valid archive is not examined here.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorn-shell: --package %s cannot be read: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

// A variable that is set but empty counts as unset. With neither variable available the result is
// a relative path, so the data lands under the working directory.
std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vorn-shell";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vorn-shell";
    return "vorn-shell-data";
}

// `out` should arrive with its default values: options that are not given leave their members
// alone, and capture_default_str shows those defaults in the help text.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, int& exitCode) {
    CLI::App cli{"vorn-shell: the native client shell. Boots from a package, brings its content up to date from\n"
                 "the CDN, and runs the game's Lua scripts frame by frame (headless)."};
    cli.set_version_flag("--version", std::string("vorn-shell ") + VORN_VERSION);
    cli.footer(kExitStatusHelp);
    cli.add_option("--package", out.packagePath, "Package archive (zip with assets/ and the built-in store); required");
    // The option is kept so that its count can later tell an explicit empty --data from one that
    // was left out; dataPath is empty in both cases.
    CLI::Option* data =
        cli.add_option("--data", out.dataPath, "Writable data directory (default: " + DefaultDataPath() + ")");
    cli.add_option("--settings", out.settingsFile, "TOML file merged over the built-in settings")
        ->check(CLI::ExistingFile);
    cli.add_option("--target", out.target, "Build target: which SDK client runs")
        ->check(CLI::IsMember({"android", "minigame", "editor"}))
        ->capture_default_str();
    // The range applies to values given on the command line only, so the -1 default, meaning the
    // setting decides, stays outside it and can't be typed.
    cli.add_option("--fps", out.fps, "Target frame rate on the real clock; 0 runs uncapped (default: setting)")
        ->check(FiniteIn(0, 1000));
    cli.add_flag("--virtual-time", out.virtualTime, "Advance time by a fixed 1/fps step per frame (tests)");
    cli.add_option("--frames", out.frames, "Stop after this many frames")->check(FiniteIn(0, 1e15));
    cli.add_option("--seconds", out.seconds, "Stop after this many seconds of the clock")
        ->check(FiniteIn(0, 1e9));
    cli.add_option("--log-level", out.logLevel, "Lowest console level: log, warning, assert, error, exception")
        ->check(CLI::IsMember({"log", "info", "debug", "warning", "warn", "assert", "error", "exception"}))
        ->capture_default_str();
    cli.add_option("--log-file", out.logFile, "Append every engine log line (all levels) to FILE");
    cli.add_option("--progress", out.progress,
                   "Hot-update progress on stderr: bar (kept under the log), lines (one per tenth), off; auto is a "
                   "bar on a terminal, else lines")
        ->check(CLI::IsMember({"auto", "bar", "lines", "off"}))
        ->capture_default_str();
    cli.add_option("--input", out.inputScript, "Input script of touches to play (see docs/architecture.md)")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", out.screenshot, "Write a PNG of the screen to FILE (at the end of the run)");
    cli.add_option("--screenshot-frame", out.screenshotFrame, "Take the screenshot after frame N instead")
        ->check(FiniteIn(0, 1e15));
    // The accepted words must match those RunGoal::Parse knows, since it returns nullopt for
    // anything else.
    cli.add_option("--exit-on", out.exitOn,
                   "End the run when this is reached: first-init (the scripts' \"FirstInit\"), update-done (the hot "
                   "update phase is over) or quit (the game quits); a boot stopped for good ends it too")
        ->check(CLI::IsMember({"quit", "first-init", "update-done"}))
        ->capture_default_str();
    cli.add_option("--report-json", out.reportJson,
                   "Write the run's report (exit status, timings, boot steps, downloads, failed requests, telemetry "
                   "forms, Lua errors) as JSON to FILE; see docs/run-report.md");
    cli.add_option("--boot-timeline", out.bootTimeline,
                   "Write the boot's step log and the run's requests as an SVG timeline to FILE");
    cli.add_option("--audio-out", out.audioOut, "Mix every sound the run plays into a WAV file (48 kHz stereo)");
    cli.add_flag("--print-settings", out.printSettings, "Print the effective settings (secrets hidden) and exit");
    cli.add_flag("--print-settings-reference", out.printSettingsReference,
                 "Print the settings reference (docs/settings.md) generated from the built-in declarations and exit");
    // --help and --version also arrive as a ParseError. cli.exit prints the text and returns 0 for
    // them, which is how they end with kExitOk although the function returns false.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 has a code per kind of mistake (109 for an unknown option); callers see one usage code.
        exitCode = cli.exit(e) == 0 ? kExitOk : kExitUsage;
        return false;
    }
    // Set ahead of the checks so that each early return below reports a usage error; it becomes
    // kExitOk only at the end.
    exitCode = kExitUsage;
    if (data->count() > 0 && out.dataPath.empty()) {
        std::fputs("vorn-shell: --data is empty; name a directory or leave the option out for the default\n", stderr);
        return false;
    }
    // The two print modes need no package, so they work without one.
    if (!out.printSettings && !out.printSettingsReference) {
        if (out.packagePath.empty()) {
            std::fputs("vorn-shell: no --package given; the shell boots from a package archive (see --help)\n", stderr);
            return false;
        }
        if (!CheckPackage(out.packagePath)) return false;
    }
    if (out.dataPath.empty()) out.dataPath = DefaultDataPath();
    exitCode = kExitOk;
    return true;
}

}  // namespace vorn::app
