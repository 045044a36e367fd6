#pragma once
// Reads the target of a local address (a file, or an entry of a zip archive) and hands it over in chunks.
#include "engine/io/LocalUrl.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace engine {

enum class LocalReadStatus { Ok, NotFound, Stopped, Failed };

struct LocalReadOutcome {
    LocalReadStatus status = LocalReadStatus::Ok;
    std::string error;
};

// `chunk` gets every piece in order together with the total size; returning false stops the read (Stopped).
using LocalChunk = std::function<bool(std::span<const std::uint8_t> chunk, std::uint64_t total)>;

LocalReadOutcome ReadLocal(const LocalUrl& url, const LocalChunk& chunk);

}  // namespace engine
