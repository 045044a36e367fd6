/*
 * Works out what each CDN version costs to download and prints the result of a pack as text or
 * JSON. Summarise compares a version's listing with those of the earlier versions by checksum, and
 * also warns about files that go back to old content or disappear. The two writers only format the
 * stored figures. The earlier listings must come oldest first, because the last one is taken as
 * the direct predecessor.
 */
#include "tools/pack/PackSummary.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace vorn::pack {

// Uses units of 1024 * 1024 bytes: 1572864 gives "1.50". Even the largest 64-bit count needs 17
// characters, so the buffer suffices.
std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

VersionSummary PackSummary::Summarise(const std::string& name, const Listing& now,
                                      const std::vector<std::pair<std::string, const Listing*>>& earlier) {
    VersionSummary s;
    s.name = name;
    for (const auto& [file, content] : now) {
        ++s.files;
        s.bytes += content.bytes;
    }
    for (const auto& [from, listing] : earlier) {
        DownloadFrom d{from};
        for (const auto& [file, content] : now) {
            const auto had = listing->find(file);
            // A file costs nothing when the earlier version had it with the same checksum; new and
            // changed files count with their full size.
            if (had != listing->end() && had->second.crc == content.crc) continue;
            ++d.files;
            d.bytes += content.bytes;
        }
        s.from.push_back(std::move(d));
    }
    if (earlier.empty()) return s;
    const auto& [previousName, previous] = earlier.back();
    for (const auto& [file, content] : now) {
        const auto before = previous->find(file);
        // New and unchanged files cannot be roll-backs.
        if (before == previous->end() || before->second.crc == content.crc) continue;
        // Changed against the previous version: a roll-back when an older state had exactly this content.
        for (std::size_t i = earlier.size() - 1; i-- > 0;) {
            const auto old = earlier[i].second->find(file);
            // The search runs from the version before the previous one back to the oldest and
            // stops at the nearest match. With checksums A, B and now A, the file goes back to the
            // first version and undoes the second.
            if (old != earlier[i].second->end() && old->second.crc == content.crc) {
                s.warnings.push_back(file + " goes back to its " + earlier[i].first + " content, undoing " + previousName);
                break;
            }
        }
    }
    for (const auto& [file, content] : *previous) {
        // Compared with the direct predecessor only, so a file dropped earlier is not reported
        // again.
        if (!now.count(file)) s.warnings.push_back(file + " of " + previousName + " is no longer listed");
    }
    return s;
}

void PackSummary::WriteText(std::ostream& out) const {
    out << "package " << packageVersion << ": " << packageFiles << " files, " << Megabytes(packageBytes) << " MB\n";
    for (const auto& v : versions) {
        out << "version " << v.name << ": " << v.files << " files, " << Megabytes(v.bytes) << " MB\n";
        for (const auto& d : v.from) {
            out << "  from " << d.from << ": " << d.files << " files, " << Megabytes(d.bytes) << " MB to download\n";
        }
        for (const auto& w : v.warnings) out << "  warning: " << w << "\n";
    }
}

void PackSummary::WriteJson(std::ostream& out) const {
    // ordered_json keeps the keys in the order written here, where plain json would sort them.
    nlohmann::ordered_json doc;
    doc["package"] = {{"version", packageVersion}, {"files", packageFiles}, {"bytes", packageBytes}};
    doc["versions"] = nlohmann::ordered_json::array();
    for (const auto& v : versions) {
        nlohmann::ordered_json from = nlohmann::ordered_json::array();
        for (const auto& d : v.from) from.push_back({{"from", d.from}, {"files", d.files}, {"bytes", d.bytes}});
        doc["versions"].push_back(
            {{"name", v.name}, {"files", v.files}, {"bytes", v.bytes}, {"download", from}, {"warnings", v.warnings}});
    }
    out << doc.dump(2) << "\n";
}

}  // namespace vorn::pack
