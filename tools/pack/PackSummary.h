#pragma once
// What each CDN version costs its players: for every earlier state a player may be in (the package as
// installed, each earlier version) the files and bytes the update downloads, and warnings where a version
// takes back what the version before it changed.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vorn::pack {

struct ListedFile {
    std::string crc;
    std::uint64_t bytes = 0;
};
using Listing = std::map<std::string, ListedFile>;  // list name -> content

struct DownloadFrom {
    std::string from;  // "package" or an earlier version name
    std::size_t files = 0;
    std::uint64_t bytes = 0;
};

struct VersionSummary {
    std::string name;
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    std::vector<DownloadFrom> from;     // the package first, then the earlier versions in order
    std::vector<std::string> warnings;  // roll-backs and files the version drops
};

struct PackSummary {
    std::string packageVersion;
    std::size_t packageFiles = 0;
    std::uint64_t packageBytes = 0;
    std::vector<VersionSummary> versions;

    // `earlier` holds the package listing first (named "package"), then each earlier version's.
    static VersionSummary Summarise(const std::string& name, const Listing& now,
                                    const std::vector<std::pair<std::string, const Listing*>>& earlier);

    void WriteText(std::ostream& out) const;
    void WriteJson(std::ostream& out) const;
};

// Bytes as megabytes with two decimals ("1.50").
std::string Megabytes(std::uint64_t bytes);

}  // namespace vorn::pack
