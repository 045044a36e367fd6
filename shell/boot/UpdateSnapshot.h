#pragma once
// What the boot shows, read in one piece: the percentage, the last info text and the download figures.
// A copy: reading it changes nothing and it stays valid after the boot moves on.
#include <cstdint>
#include <string>

namespace vorn {

struct UpdateSnapshot {
    int processPercent = 0;  // 0..100, what the slider shows
    std::string infoTips;    // the last text of the info line
    int filesTotal = 0;      // files the update fetches
    int filesDone = 0;       // files with a verified copy
    int filesInFlight = 0;   // downloads running
    std::int64_t kbTotal = 0;
    std::int64_t kbDone = 0;
    bool downloadFailed = false;  // a file failed for good; the update has stopped
    bool installed = false;       // the update's files and list are in place
    bool updateOk = false;        // the update phase is over and the hand-off may happen
    bool handedOff = false;       // the boot has started loading the game scene
};

}  // namespace vorn
