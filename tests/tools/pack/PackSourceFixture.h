#pragma once
// A source tree written on the spot in a fresh temporary folder, packed by vorn-pack's command in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/pack/PackCommand.h"

namespace vorn::pack::test {

class PackSourceFixture : public ::testing::Test {
protected:
    explicit PackSourceFixture(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() / ("vorn_" + tag + "_" + std::to_string(::getpid()))) {}
    void SetUp() override { std::filesystem::remove_all(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A file of the source tree.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir_ / "src" / name).parent_path());
        std::ofstream(dir_ / "src" / name, std::ios::binary) << text;
    }
    // "build SRC --out OUT" with the fixture's folders; the output and error text go to `output`.
    int Build(std::string* output) {
        const std::string src = (dir_ / "src").string(), out = (dir_ / "out").string();
        std::vector<const char*> argv = {"vorn-pack", "build", src.c_str(), "--out", out.c_str()};
        std::ostringstream o, e;
        const int rc = RunPackCommand(static_cast<int>(argv.size()), argv.data(), o, e);
        *output = o.str() + e.str();
        return rc;
    }
    // A file below the fixture's folder ("out/cdn/1.0.000/filelist.txt").
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

}  // namespace vorn::pack::test
