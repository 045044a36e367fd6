/*
 * Polls the update's counters each frame and shows them as a status line or as printed lines on
 * stderr. Poll acts only when the number of finished files changes, and stops for good once all
 * are done.
 */
#include "app/UpdateProgress.h"

#include <fmt/format.h>

#include <cstdio>

#include "engine/log/Debug.h"
#include "shell/boot/UpdateWork.h"

namespace vorn::app {

UpdateProgress::Mode UpdateProgress::ParseMode(const std::string& text, bool terminal) {
    if (text == "off") return Mode::Off;
    if (text == "bar") return Mode::Bar;
    if (text == "lines") return Mode::Lines;
    // Reached by "auto" and by other unknown text alike.
    return terminal ? Mode::Bar : Mode::Lines;
}

UpdateProgress::UpdateProgress(engine::Player& player, Mode mode) : player_(player), mode_(mode) {
    if (mode_ != Mode::Off) poller_ = player_.AddFramePoller([this] { Poll(); });
}

UpdateProgress::~UpdateProgress() {
    if (mode_ == Mode::Off) return;
    player_.RemoveFramePoller(poller_);
    // Clears a bar left standing when the run ends in mid-update.
    if (mode_ == Mode::Bar) engine::Debug::SetStatusLine("");
}

std::string UpdateProgress::Describe(int filesDone, int filesTotal, long long kbDone, long long kbTotal, int width) {
    // Measures by size, or by file count when no sizes are known. 512 of 2048 KB is 0.25, which at
    // width 30 rounds 7.5 up to 8 marks and 22 dots.
    const double part = kbTotal > 0 ? static_cast<double>(kbDone) / static_cast<double>(kbTotal)
                                    : (filesTotal > 0 ? static_cast<double>(filesDone) / filesTotal : 0.0);
    const int filled = static_cast<int>(part * width + 0.5);
    return fmt::format("update [{}{}] {:.1f}/{:.1f} MB  {}/{} files", std::string(filled, '#'),
                       std::string(width - filled, '.'), kbDone / 1024.0, kbTotal / 1024.0, filesDone, filesTotal);
}

void UpdateProgress::Poll() {
    const UpdateWork* work = UpdateWork::Instance();
    if (finished_ || !work) return;
    const UpdateSnapshot p = work->Progress();
    if (p.filesTotal <= 0 || p.filesDone == lastFiles_) return;
    lastFiles_ = p.filesDone;
    finished_ = p.filesDone >= p.filesTotal;
    const std::string text = Describe(p.filesDone, p.filesTotal, p.kbDone, p.kbTotal);
    if (mode_ == Mode::Bar) {
        // The finished bar leaves the status line, as it is printed below instead.
        engine::Debug::SetStatusLine(finished_ ? std::string() : text);
        if (!finished_) return;
    } else {
        // Integer division: of 40 files, 7 give tenth 1 and 8 give 2, which prints a line.
        const int tenth = p.filesDone * 10 / p.filesTotal;
        if (tenth == lastTenth_ && !finished_) return;
        lastTenth_ = tenth;
    }
    // The finished bar, and every line, stay in the output.
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace vorn::app
