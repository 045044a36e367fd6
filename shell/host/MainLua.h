#pragma once
// The Lua host's script table: script name → text asset, filled by the resource manager from the two
// script bundles and read by the host's module loader.
#include <map>
#include <memory>
#include <string>

#include "engine/assets/TextAsset.h"

namespace vorn {

class MainLua {
public:
    static inline std::map<std::string, std::shared_ptr<engine::TextAsset>, std::less<>> LuaDic;
};

}  // namespace vorn
