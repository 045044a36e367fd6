#pragma once
// Screenshots of the UI as PNG files, for `vorn-shell --screenshot FILE [--screenshot-frame N]`.
#include <string>

namespace engine {
class Player;
}

namespace engine::render {

// Renders the screen now and writes it; false (and the reason logged) when the file cannot be written.
bool CaptureScreen(const std::string& path);

// Takes one screenshot once `frame` frames have run (the picture shows the end of that frame), through a
// frame poller of the player. Call Finish() after the run: when the run ended before that frame, the
// screenshot is taken then, so a short run still leaves its picture. A negative frame means "at the end of
// the run" (Finish only).
class ScreenshotRequest {
public:
    ScreenshotRequest(Player& player, std::string path, long long frame);
    ~ScreenshotRequest();
    ScreenshotRequest(const ScreenshotRequest&) = delete;
    ScreenshotRequest& operator=(const ScreenshotRequest&) = delete;
    bool taken() const { return taken_; }
    // Takes the screenshot if it is still due; true when the file was written (now or before).
    bool Finish();

private:
    Player& player_;
    std::string path_;
    long long frame_;
    unsigned long long poller_ = 0;
    bool taken_ = false;
    bool ok_ = false;
};

}  // namespace engine::render
