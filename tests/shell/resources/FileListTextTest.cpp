// The text of the writable directory's file list: every stored file in table order with its listed size,
// whatever else the size table holds, and the list as it was before the newer entries it is told of.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/common/content/FileList.h"
#include "shell/resources/FileListText.h"

namespace vorn::test {
namespace {

TEST(FileListTextTest, EveryStoredFileInOrderWithItsListedSizeAndEarlierEntriesAsTheyWere) {
    std::map<std::string, int, std::less<>> crowded;  // stored names far apart among many others
    for (int i = 0; i < 40; ++i) crowded["m/" + std::to_string(100 + i) + ".ab"] = i;
    struct Case {
        const char* what;
        std::vector<std::string> stored;
        std::map<std::string, int, std::less<>> sizes;
        EarlierFileEntries earlier;
        std::vector<std::string> expectedNames;  // empty: the stored names
    };
    const std::vector<Case> cases = {
        {"nothing stored", {}, {{"a.ab", 1}}, {}, {}},
        {"sizes of exactly the stored files", {"a.ab", "b/c.ab", "d.ab"}, {{"a.ab", 1}, {"b/c.ab", 2}, {"d.ab", 3}}, {}, {}},
        {"stored names among many others", {"a.ab", "m/105.ab", "m/106.ab", "m/131.ab", "z.ab"}, crowded, {}, {}},
        {"a stored name without a size, first, between and last", {"0.ab", "b.ab", "m/120.ab", "m/120x.ab", "zz.ab"},
         crowded, {}, {}},
        {"no sizes at all", {"a.ab", "b.ab"}, {}, {}, {}},
        {"newer entries left out or listed with their earlier CRC (the first record of a name counts)",
         {"a.ab", "m/101.ab", "m/102.ab", "m/130.ab", "z.ab"}, crowded,
         {{"m/101.ab", std::nullopt}, {"m/130.ab", "old130"}, {"m/130.ab", std::nullopt}, {"z.ab", std::nullopt}},
         {"a.ab", "m/102.ab", "m/130.ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string, std::less<>> files;
        for (const auto& name : c.stored) files[name] = "crc-" + name;
        std::vector<std::string> names = c.expectedNames.empty() ? c.stored : c.expectedNames;
        std::sort(names.begin(), names.end());
        std::vector<FileListEntry> expected;
        for (const auto& name : names) {
            const auto size = c.sizes.find(name);
            const auto earlier = std::find_if(c.earlier.begin(), c.earlier.end(), [&](const auto& e) { return e.first == name; });
            expected.push_back({name, earlier != c.earlier.end() ? *earlier->second : "crc-" + name,
                                size == c.sizes.end() ? 0 : size->second});
        }
        EXPECT_EQ(FileListText(files, c.sizes, c.earlier), FileList::Write(expected));
    }
}

}  // namespace
}  // namespace vorn::test
