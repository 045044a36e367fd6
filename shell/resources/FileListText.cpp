#include "shell/resources/FileListText.h"

#include "shell/common/content/FileList.h"

namespace vorn {

std::string FileListText(const std::map<std::string, std::string, std::less<>>& files,
                         const std::map<std::string, int, std::less<>>& sizes, const EarlierFileEntries& earlier) {
    // Both tables are in the same order, so a name's size is at or a few entries after the last one found;
    // only a name far from it (or absent) costs a lookup.
    constexpr int kNearSteps = 8;
    std::string text;
    text.reserve(files.size() * 32);
    auto size = sizes.begin();
    const auto sizeOf = [&](const std::string& name) {
        for (int step = 0; step < kNearSteps && size != sizes.end(); ++step) {
            const int order = size->first.compare(name);
            if (order == 0) return (size++)->second;
            if (order > 0) return 0;
            ++size;
        }
        size = sizes.lower_bound(name);
        if (size != sizes.end() && size->first == name) return (size++)->second;
        return 0;
    };
    auto older = earlier.begin();
    for (const auto& [name, crc] : files) {
        while (older != earlier.end() && older->first < name) ++older;
        if (older == earlier.end() || older->first != name) {
            FileList::AppendLine(text, name, crc, sizeOf(name));
        } else if (older->second) {
            FileList::AppendLine(text, name, *older->second, sizeOf(name));
        }
    }
    return text;
}

}  // namespace vorn
