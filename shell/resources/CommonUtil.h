#pragma once
// Paths of the common bundles the shell loads itself; the scripts may change them.
#include <string>

namespace vorn {

class CommonUtil {
public:
    static inline std::string GameFontPath = "lib/ttffont/gamefont.ab";
    static inline std::string FontPrefabPath = "Prefab/UI/Common/FontPrefab";
};

}  // namespace vorn
