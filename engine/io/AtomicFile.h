#pragma once
// Replaces a file so that a crash at any moment leaves either the old file or the new one, never a
// truncated mix: the bytes go to a temporary file beside the target, are flushed to the disk, and the
// temporary file is renamed over the target. Parent folders are created.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// False with a reason in `error` (it starts with "Disk full" when the device has no space left).
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace engine
