#pragma once
// The hot update's progress on the terminal: a bar kept under the log (megabytes and files done of the
// total) or, when the output is not a terminal, a line at every tenth of the files. Reads the boot
// component's counters once per frame; shows nothing when there is nothing to download.
#include <string>

#include "engine/app/Player.h"

namespace vorn::app {

class UpdateProgress {
public:
    enum class Mode { Off, Bar, Lines };
    // "auto" is Bar on a terminal and Lines otherwise.
    static Mode ParseMode(const std::string& text, bool terminal);

    UpdateProgress(engine::Player& player, Mode mode);
    ~UpdateProgress();
    UpdateProgress(const UpdateProgress&) = delete;
    UpdateProgress& operator=(const UpdateProgress&) = delete;

    // The bar's text for these counters (sizes in kilobytes, as the file lists give them).
    static std::string Describe(int filesDone, int filesTotal, long long kbDone, long long kbTotal, int width = 30);

private:
    void Poll();

    engine::Player& player_;
    Mode mode_;
    engine::Player::PollerId poller_{};
    int lastFiles_ = -1;
    int lastTenth_ = -1;
    bool finished_ = false;
};

}  // namespace vorn::app
