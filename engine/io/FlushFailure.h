#pragma once
// The text of a failed flush, shared by both builds' FlushBatch.
#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

inline std::string FlushFailure(int err, const std::string& path) {
    // The wording the callers look for when the device is full.
    if (err == ENOSPC || err == EDQUOT) return "Disk full. Cannot flush " + path;
    return "Cannot flush " + path + ": " + std::strerror(err);
}

}  // namespace engine
