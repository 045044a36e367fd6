/*
 * Checks how a request path becomes a file: the cache-breaking folder is stripped, the path is
 * decoded and checked, and the result is looked up below the root of the requested host.
 */
#include <gtest/gtest.h>

#include "tools/devserver/CdnFiles.h"

#include <fstream>

namespace {
namespace fs = std::filesystem;
using devserver::CdnFiles;

TEST(CdnFiles, RemovesEveryCacheBreakingPieceAndNothingElse) {
    // A piece is removed only when a whole folder name is "cdnconfig_" followed by one or more
    // lowercase hex digits. An empty suffix, a "g", a capital "A" or a prefix before the name
    // keeps it.
    const std::pair<const char*, const char*> cases[] = {
        {"/cdnconfig_13412345678/android/1.0/a.ab", "/android/1.0/a.ab"},
        {"/android/cdnconfig_1/x", "/android/x"},
        {"/cdnconfig_1", "/"},
        {"/cdnconfig_/a", "/cdnconfig_/a"},
        {"/cdnconfig_836eddf0/a", "/a"},
        {"/cdnconfig_12g/a", "/cdnconfig_12g/a"},
        {"/cdnconfig_12A/a", "/cdnconfig_12A/a"},
        {"/xcdnconfig_1/a", "/xcdnconfig_1/a"},
        {"/a/cdnconfig_2/", "/a/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CdnFiles::StripCacheBreaker(in), out) << in;
}

TEST(CdnFiles, PathsThatCouldLeaveTheRootAreRefused) {
    // The encoded forms %2e%2e, %5c and %00 must be refused too, so checking only the raw text
    // would not do.
    for (const char* bad : {"/../etc/passwd", "/a/%2e%2e/b", "/a/..", "/a\\b", "/a%5cb", "/a%00b", "relative", "/./a"})
        EXPECT_FALSE(CdnFiles::CleanPath(bad)) << bad;
    EXPECT_EQ(CdnFiles::CleanPath("/a%20b/c+d.txt"), "/a b/c+d.txt");
}

TEST(CdnFiles, HostsHaveTheirOwnRootsAndLinksMayNotLeadOut) {
    // The pid in the name keeps test programs running at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("vorn-cdnfiles-" + std::to_string(getpid()));
    fs::create_directories(dir / "main/v");
    fs::create_directories(dir / "backup/v");
    std::ofstream(dir / "main/v/a.txt") << "main";
    std::ofstream(dir / "backup/v/a.txt") << "backup";
    std::ofstream(dir / "secret.txt") << "secret";
    // The link itself lies inside the root and its target exists, so only a check of the resolved
    // location can refuse it.
    fs::create_symlink(dir / "secret.txt", dir / "main/v/link.txt");

    CdnFiles files;
    files.DefaultRoot(dir / "main");
    // Registered in mixed case and looked up in lower case below, which shows that host names
    // match regardless of case.
    files.HostRoot("Backup.Vorn.Test", dir / "backup");
    EXPECT_EQ(files.Resolve("cdn.vorn.test", "/v/a.txt"), fs::canonical(dir / "main/v/a.txt"));
    EXPECT_EQ(files.Resolve("backup.vorn.test", "/v/a.txt"), fs::canonical(dir / "backup/v/a.txt"));
    EXPECT_FALSE(files.Resolve("cdn.vorn.test", "/v/link.txt"));
    EXPECT_FALSE(files.Resolve("cdn.vorn.test", "/v"));
    EXPECT_FALSE(files.Resolve("cdn.vorn.test", "/v/none.txt"));
    fs::remove_all(dir);
}

}  // namespace
