#pragma once
// What an update has to fetch: the names of the new version's base list that neither the out directory nor
// the package already holds with the listed CRC, in the order of the list text, and their listed size.
// Pure: lists in, the set of files to fetch out.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class UpdatePlan {
public:
    using FileDic = std::map<std::string, std::string, std::less<>>;
    // Listed size of a name in kilobytes (0 when not listed).
    using SizeOf = std::function<std::int64_t(std::string_view)>;

    std::vector<std::string> downList;  // in the order of the base list text
    std::int64_t allSize = 0;           // kilobytes of downList
    std::vector<std::string> unsafeNames;  // names of the list text that could leave out/ (never fetched)

    // baseListText gives the order; base is the parsed base list; installed the out list before the update;
    // package the package list (may be null).
    static UpdatePlan Make(std::string_view baseListText, const FileDic& base, const FileDic& installed,
                           const FileDic* package, const SizeOf& sizeOf);
};

}  // namespace vorn
