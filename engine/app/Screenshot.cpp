#include "engine/app/Screenshot.h"

#include "engine/app/Player.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"
#include "engine/render/ScreenRenderer.h"

namespace engine::render {

bool CaptureScreen(const std::string& path) {
    const RgbaImage image = RenderScreen();
    if (const Status written = image.WritePng(path); !written) {
        Debug::LogError("screenshot not written: " + written.error());
        return false;
    }
    Debug::Log("screenshot written: " + path);
    return true;
}

ScreenshotRequest::ScreenshotRequest(Player& player, std::string path, long long frame)
    : player_(player), path_(std::move(path)), frame_(frame) {
    // Pollers run at the start of a frame, before its updates: at the start of frame N + 1 the picture is
    // what frame N left.
    poller_ = player_.AddFramePoller([this] {
        if (taken_ || frame_ < 0 || Time::frameCount() <= frame_) return;
        taken_ = true;
        ok_ = CaptureScreen(path_);
    });
}

ScreenshotRequest::~ScreenshotRequest() { player_.RemoveFramePoller(poller_); }

bool ScreenshotRequest::Finish() {
    if (!taken_) {
        taken_ = true;
        ok_ = CaptureScreen(path_);
    }
    return ok_;
}

}  // namespace engine::render
