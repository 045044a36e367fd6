/*
 * Walks the base list text line by line and keeps the names whose CRC neither the installed nor
 * the package list matches; the text sets only the order, while the CRC compared comes from the
 * parsed base list.
 */
#include "shell/boot/UpdatePlan.h"

#include <set>

#include "engine/io/SafePath.h"
#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"

namespace vorn {

using engine::Str;

namespace {

bool Holds(const UpdatePlan::FileDic* dic, const std::string& name, const std::string& crc) {
    if (!dic) return false;
    const auto it = dic->find(name);
    return it != dic->end() && it->second == crc;
}

}  // namespace

UpdatePlan UpdatePlan::Make(std::string_view baseListText, const FileDic& base, const FileDic& installed,
                            const FileDic* package, const SizeOf& sizeOf) {
    UpdatePlan plan;
    std::set<std::string, std::less<>> seen;
    for (const std::string& line : FirstUtil::ReadAllLines(baseListText)) {
        const auto pieces = Str::Split(line, '\t');
        if (pieces.size() != 2 && pieces.size() != 3) continue;
        const std::string& name = pieces[0];
        if (!name.empty() && !engine::SafePath::IsSafeRelative(name)) {
            plan.unsafeNames.push_back(name);
            continue;
        }
        const auto entry = base.find(name);
        // insert runs only for a name the base list knows, and its false result drops a repeated
        // line, so a name listed twice is fetched and counted once.
        if (entry == base.end() || !seen.insert(name).second) continue;
        const std::string& crc = entry->second;
        if (Holds(&installed, name, crc) || Holds(package, name, crc)) continue;
        plan.downList.push_back(name);
        plan.allSize += sizeOf(name);
    }
    return plan;
}

}  // namespace vorn
