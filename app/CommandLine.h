#pragma once
// vorn-shell's command line: what a run is asked to do.
#include <string>

namespace vorn::app {

struct CommandLine {
    std::string packagePath;
    std::string dataPath;
    std::string settingsFile;
    std::string target = "android";  // android | minigame | editor
    double fps = -1;                 // -1: the [app] target_fps setting; 0: uncapped
    bool virtualTime = false;
    long long frames = -1;
    double seconds = -1;
    std::string logLevel = "log";
    std::string logFile;             // every engine log line also appended here
    std::string progress = "auto";   // auto | bar | lines | off
    std::string inputScript;
    bool printSettings = false;
    bool printSettingsReference = false;  // docs/settings.md, from the settings' declarations
    std::string screenshot;      // PNG of the screen
    long long screenshotFrame = -1;  // after this frame; -1: at the end of the run
    std::string exitOn = "quit";     // quit | first-init | update-done
    std::string reportJson;          // the run's report as JSON
    std::string bootTimeline;        // the boot's steps and requests as an SVG picture
    std::string audioOut;        // WAV of the audio engine's mix ("": no mixing)
};

// Parses argv; on --help or an error returns false with `exitCode` set and the text already printed.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, int& exitCode);

// $XDG_DATA_HOME/vorn-shell, or ~/.local/share/vorn-shell.
std::string DefaultDataPath();

}  // namespace vorn::app
