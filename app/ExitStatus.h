#pragma once
// vorn-shell's exit statuses, shared in shape with vorn-pack and vorn-devserver (0 done, 1 output, 2 usage).
// Listed in `--help` and README.md; scripts and CI branch on them, so the values never change.

namespace vorn::app {

enum ExitStatus : int {
    kExitOk = 0,      // "FirstInit" reached (or, with --exit-on update-done, the update phase over) and no script
                      // error (also --help, --version, --print-settings)
    kExitOutput = 1,  // a file the run was asked to write (screenshot, data directory) could not be written
    kExitUsage = 2,   // bad command line or an unreadable --package, --settings, --input or --log-file
    kExitBoot = 3,    // boot or hot update failed: the run ended without reaching "FirstInit"
    kExitScript = 4,  // a Lua error was raised by the game's scripts
};

// The text appended to `--help`.
inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 \"FirstInit\" (or the --exit-on goal) reached cleanly, 1 an output file could not be written, 2 bad usage,\n"
    "3 boot or update failed (\"FirstInit\" not reached), 4 a Lua script error.";

}  // namespace vorn::app
