#pragma once
// The file-list text of the package, the out directory and the CDN: one entry per line, lines separated by
// "\r", "\n" or both; each line split at every tab into name, CRC text and (optionally) size in kilobytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct FileListEntry {
    std::string name;
    std::string crc;
    // Absent for a two-piece line, which leaves an earlier recorded size as it was.
    std::optional<int> sizeKB;
};

class FileList {
public:
    struct ParseResult {
        std::vector<FileListEntry> entries;  // in text order; a later entry of a name replaces an earlier one
        int ignoredLines = 0;                // lines of the wrong piece count or with an empty name
        int unsafeNames = 0;                 // names that could leave their directory, dropped
    };

    // Three pieces: name, CRC text, size (decimal, unparsable or negative gives 0); two pieces: name, CRC
    // text; other lines are ignored, as are empty names and names that are not safe relative paths.
    static ParseResult Parse(std::string_view text);
    // The size piece: a 32-bit decimal with optional sign and surrounding blanks; 0 when unparsable.
    static int ParseSize(std::string_view piece);

    // Appends "{0}\t{1}\t{2}" (name, CRC text, size) and "\n" to the text.
    static void AppendLine(std::string& text, std::string_view name, std::string_view crc, int sizeKB);
    // One formatted line per entry, each ended by "\n" (entries without a size are written with 0).
    static std::string Write(const std::vector<FileListEntry>& entries);
    // Listed size of a file: kilobytes rounded up, so only an empty file lists 0.
    static int SizeInKB(std::uint64_t bytes);
};

}  // namespace vorn
