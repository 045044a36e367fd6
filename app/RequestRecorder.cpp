/*
 * Follows web requests through a watch callback and keeps one entry per request, in the order they
 * started. A start creates the entry with its host, role and attempt number; the end finds that
 * entry again by the request's address and fills in time, status and outcome. The static helpers
 * split addresses so that retries of one file share a key.
 */
#include "app/RequestRecorder.h"

#include <cctype>

#include "engine/core/Time.h"
#include "engine/io/WebRequest.h"

namespace vorn::app {

// watch_ is the last member, so it is set up after the members its callback uses and destroyed
// before them.
RequestRecorder::RequestRecorder(const engine::Player& player, std::string cdnHostLabel)
    : player_(player),
      label_(std::move(cdnHostLabel)),
      watch_([this](const engine::WebRequest& request, engine::WebRequestPhase phase) { OnRequest(request, phase); }) {}

std::string RequestRecorder::HostOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const std::string name = url.substr(0, scheme);
    // The comparison is case-sensitive, and any other scheme gives an empty host, which marks the
    // request as local.
    if (name != "http" && name != "https") return {};
    const auto start = scheme + 3;
    const auto end = url.find_first_of(":/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string RequestRecorder::FileKey(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    if (const auto scheme = path.find("://"); scheme != std::string::npos && !HostOf(url).empty()) {
        const auto slash = path.find('/', scheme + 3);
        // An address that ends after its host gets the path "/". Addresses that are not http(s)
        // keep their scheme in the key.
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    // Without the cache-breaking pieces "/cdnconfig_DIGITS" (a plain scan: a regular expression is slow in
    // the WebAssembly build, and this runs for every request).
    static constexpr std::string_view kCacheBreak = "/cdnconfig_";
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        if (path.compare(i, kCacheBreak.size(), kCacheBreak) == 0) {
            std::size_t end = i + kCacheBreak.size();
            while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
            // At least one digit is required: "/x/cdnconfig_17/a.bin" becomes "/x/a.bin", while
            // "/cdnconfig_/a.bin" is copied unchanged.
            if (end > i + kCacheBreak.size()) {
                i = end;
                continue;
            }
        }
        out.push_back(path[i++]);
    }
    return out;
}

std::string RequestRecorder::RoleOf(const std::string& host) const {
    if (host.empty()) return {};
    // An empty label would be found in every host name and make each one "main".
    if (label_.empty()) return "other";
    // The backup form must be tested first, because its name contains the plain label too.
    if (host.find(label_ + "-bak") != std::string::npos) return "backup";
    if (host.find(label_) != std::string::npos) return "main";
    return "other";
}

void RequestRecorder::OnRequest(const engine::WebRequest& request, engine::WebRequestPhase phase) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (phase == engine::WebRequestPhase::Started) {
        RecordedRequest entry;
        entry.url = request.url();
        entry.method = request.method();
        entry.host = HostOf(entry.url);
        entry.hostRole = RoleOf(entry.host);
        // A new key starts at 0, so the first request gets 1. The method is part of the key: a
        // POST doesn't raise the count of a GET.
        entry.attempt = ++attempts_[entry.method + " " + FileKey(entry.url)];
        entry.startSeconds = now;
        // An index, since requests_ may move its elements as it grows.
        running_[&request] = requests_.size();
        requests_.push_back(std::move(entry));
        return;
    }
    const auto it = running_.find(&request);
    if (it == running_.end()) return;  // ended before it was sent
    RecordedRequest& entry = requests_[it->second];
    // The address may be reused by a later request object, so it must not stay in the map.
    running_.erase(it);
    entry.endSeconds = now;
    entry.status = request.responseCode();
    entry.bytes = request.downloadedBytes();
    entry.ok = request.result() == engine::WebRequestResult::Success;
    if (!entry.ok) entry.reason = request.error().empty() ? "HTTP " + std::to_string(entry.status) : request.error();
    // The quit destroys every scene object, and with them the requests they were waiting for (a transfer
    // whose headers had arrived already ends as aborted with its status).
    entry.cancelledAtEnd = !entry.ok && player_.quitRequested() && (entry.status == 0 || entry.reason == "Request aborted");
}

}  // namespace vorn::app
