#pragma once
// One failed attempt at a content file of the hot update, as a person reading the log or a run report
// needs it: the address, which host it went to, the how-many-th attempt of how many, and why it failed.
#include <string>

namespace vorn {

struct FetchFailure {
    std::string url;
    bool backupHost = false;
    int attempt = 1;
    int maxAttempts = 1;
    std::string reason;  // "HTTP 404", the transport's error, "CRC x instead of the listed y", a write error

    // "download failed: URL (main host, attempt 2 of 4): REASON"
    std::string Describe() const;
};

}  // namespace vorn
