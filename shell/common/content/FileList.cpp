/*
 * Reads and writes the tab-separated file lists. Parse walks the text once, splits each line at
 * its tabs, and either adds an entry or counts the line as ignored or unsafe, so one bad line does
 * not stop the rest. AppendLine and Write produce the form Parse reads, with sizes in the unit
 * SizeInKB gives.
 */
#include "shell/common/content/FileList.h"

#include <charconv>
#include <limits>

#include "engine/io/SafePath.h"

namespace vorn {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// Keeps empty pieces, so "a\t\t5" gives three. The pieces are views into `line` and live only as
// long as its text.
void SplitTabs(std::string_view line, std::vector<std::string_view>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            pieces.push_back(line.substr(start));
            return;
        }
        pieces.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

}  // namespace

int FileList::ParseSize(std::string_view piece) {
    while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty()) return 0;
    std::int64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Lets 2147483648 through because it is valid behind a minus sign; the range check after
        // the loop rejects it without one. Stopping here also keeps long digit runs from
        // overflowing the 64-bit value.
        if (value > std::numeric_limits<int>::max() + std::int64_t{1}) return 0;  // out of range
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return 0;
    // A size is a count of kilobytes; a negative one would corrupt the download totals.
    return value < 0 ? 0 : static_cast<int>(value);
}

FileList::ParseResult FileList::Parse(std::string_view text) {
    ParseResult result;
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one step past the end so that a last line without a line break is taken too. "\r\n"
    // makes an empty line between its two characters, which is skipped uncounted.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i != text.size() && text[i] != '\r' && text[i] != '\n') continue;
        const std::string_view line = text.substr(start, i - start);
        start = i + 1;
        if (line.empty()) continue;
        SplitTabs(line, pieces);
        if (pieces.size() != 2 && pieces.size() != 3) {
            ++result.ignoredLines;
            continue;
        }
        if (pieces[0].empty()) {
            ++result.ignoredLines;
            continue;
        }
        if (!engine::SafePath::IsSafeRelative(pieces[0])) {
            ++result.unsafeNames;
            continue;
        }
        FileListEntry entry{std::string(pieces[0]), std::string(pieces[1]), std::nullopt};
        // An unreadable size still records 0, while a two-piece line leaves the size absent.
        if (pieces.size() == 3) entry.sizeKB = ParseSize(pieces[2]);
        result.entries.push_back(std::move(entry));
    }
    return result;
}

// Neither `name` nor `crc` may hold a tab or line break, since Parse would split there.
void FileList::AppendLine(std::string& text, std::string_view name, std::string_view crc, int sizeKB) {
    // The longest int, "-2147483648", takes 11 characters; to_chars adds no terminator, hence the
    // end pointer.
    char size[16];
    const auto end = std::to_chars(size, size + sizeof size, sizeKB).ptr;
    text.append(name).append(1, '\t').append(crc).append(1, '\t').append(size, end).append(1, '\n');
}

std::string FileList::Write(const std::vector<FileListEntry>& entries) {
    std::string text;
    // An absent size does not survive a round trip: it is written as 0 and read back as a present
    // 0.
    for (const auto& e : entries) AppendLine(text, e.name, e.crc, e.sizeKB.value_or(0));
    return text;
}

int FileList::SizeInKB(std::uint64_t bytes) {
    // 1 and 1024 bytes both give 1, 1025 gives 2; results beyond the int range are held at its
    // maximum.
    const std::uint64_t kb = (bytes + 1023) / 1024;
    return kb > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(kb);
}

}  // namespace vorn
