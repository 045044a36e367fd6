#pragma once
// The whole content of a file as bytes (empty when it cannot be read): what tests compare written files by.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vorn::test {

inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vorn::test
