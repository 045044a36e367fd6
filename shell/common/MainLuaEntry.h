#pragma once
// Static entries of the Lua host for callers that must not depend on it (platform messages, the resource
// manager's alerts and scripts). The Lua host sets the callbacks while its Lua environment runs and clears
// them when it shuts down; while they are empty, calls are dropped.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/TextAsset.h"

namespace vorn {

struct MainLuaEntry {
    // The script global "AndroidCallBack" (the Android side's messages).
    static inline std::function<void(const std::string& param)> AndroidCallBack;
    // The script global "LuaAlert" (type 1: the device's disk is full).
    static inline std::function<void(int type)> LuaAlert;

    using ScriptDic = std::map<std::string, std::shared_ptr<engine::TextAsset>, std::less<>>;
    // The scripts the resource manager hands to the host (MainLua.LuaDic), kept until the host serves them.
    static inline ScriptDic LuaDic;

    // No callbacks and no scripts waiting: a new process's state.
    static void ResetState() {
        AndroidCallBack = nullptr;
        LuaAlert = nullptr;
        LuaDic.clear();
    }
};

}  // namespace vorn
