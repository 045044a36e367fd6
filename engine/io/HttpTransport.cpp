#include "engine/io/HttpTransport.h"

#include "engine/io/HttpBackend.h"
#include "engine/io/WebRequest.h"

#include <algorithm>
#include <utility>

namespace engine {

HttpTransport& HttpTransport::Instance() {
    // Never destroyed: requests held by other static objects may be disposed after it would have been.
    static HttpTransport* transport = new HttpTransport;
    return *transport;
}

void HttpTransport::KeepUntilPollEnds(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

void HttpTransport::QueueLocal(WebRequest* request) { local_.push_back(request); }

void HttpTransport::UnqueueLocal(WebRequest* request) {
    std::erase(local_, request);
    std::replace(runningLocal_.begin(), runningLocal_.end(), request, static_cast<WebRequest*>(nullptr));
}

std::size_t HttpTransport::ActiveCount() const {
    return HttpBackend::ActiveCount() + local_.size() + runningLocal_.size();
}

void HttpTransport::Poll() {
    HttpBackend::Poll();
    if (!local_.empty()) {
        // Reads queued by callbacks during this pass wait for the next one.
        runningLocal_ = std::exchange(local_, {});
        for (std::size_t i = 0; i < runningLocal_.size(); ++i)
            if (WebRequest* r = std::exchange(runningLocal_[i], nullptr)) r->RunLocal();
        runningLocal_.clear();
    }
    // Nothing kept is in use any more; transfers released here end.
    while (!kept_.empty()) {
        auto kept = std::exchange(kept_, {});
        kept.clear();
    }
}

void HttpTransport::Wait(int timeoutMs) {
    if (!local_.empty() || timeoutMs <= 0) return;
    HttpBackend::Wait(timeoutMs);
}

}  // namespace engine
