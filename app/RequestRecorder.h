#pragma once
// Every web request of a run, as the run report and the boot timeline need it: what was asked of which
// host, when it started and ended on the engine's clock, how it ended and the how-many-th attempt at the
// same file it was. Local reads (the package, the out directory) are kept too, flagged as such.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/io/WebRequestWatch.h"

namespace vorn::app {

struct RecordedRequest {
    std::string url;
    std::string method;
    std::string host;      // "" for local reads
    std::string hostRole;  // "main" / "backup" CDN host, or "other"; "" for local reads
    int attempt = 1;       // 1 for the first request of this file, whatever host it went to
    double startSeconds = 0;
    double endSeconds = -1;  // -1 while running
    long status = 0;
    std::uint64_t bytes = 0;
    bool ok = false;
    std::string reason;  // why it failed: the transport's error text, or "HTTP <status>"
    bool cancelledAtEnd = false;  // still running when the run ended, and cancelled by the quit
    bool local() const { return host.empty(); }
    bool finished() const { return endSeconds >= 0; }
};

class RequestRecorder {
public:
    // cdnHostLabel: the CDN host label of the update root ("cdn"); its "-bak" form names the backup host.
    RequestRecorder(const engine::Player& player, std::string cdnHostLabel);
    const std::vector<RecordedRequest>& requests() const { return requests_; }

    // The file a request is for: its path without the query, the host and the cache-breaking piece, so that
    // a retry on the backup host or a later second counts as another attempt at the same file.
    static std::string FileKey(const std::string& url);
    // The host of an http(s) address, without a port; "" for any other address.
    static std::string HostOf(const std::string& url);
    std::string RoleOf(const std::string& host) const;

private:
    void OnRequest(const engine::WebRequest& request, engine::WebRequestPhase phase);

    const engine::Player& player_;
    std::string label_;
    std::vector<RecordedRequest> requests_;
    std::map<const engine::WebRequest*, std::size_t> running_;
    std::map<std::string, int> attempts_;
    engine::WebRequestWatch watch_;
};

}  // namespace vorn::app
