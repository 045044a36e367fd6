#pragma once
// Paths that scripts (and so outside content) hand in for writing: they must stay inside the writable data
// directory. Accepts an absolute path below it or a name relative to it; refuses ".." and "." pieces,
// backslashes, NUL, other absolute paths, a missing folder, and any symbolic link on the way (folders or
// the file itself) whose target lies outside the directory.
#include <filesystem>
#include <optional>
#include <string>

namespace vorn {

class DataDirPath {
public:
    // The path to write, or nothing with the reason.
    static std::optional<std::filesystem::path> Resolve(const std::string& path, std::string* reason = nullptr);
};

}  // namespace vorn
