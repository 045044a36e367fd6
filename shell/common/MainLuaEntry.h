#pragma once
// Static entries of the Lua host for callers that must not depend on it (platform messages, the resource
// manager's alerts). The Lua host sets them while its Lua environment runs and clears them when it shuts
// down; while they are empty, calls are dropped.
#include <functional>
#include <string>

namespace vorn {

struct MainLuaEntry {
    // The script global "AndroidCallBack" (the Android side's messages).
    static inline std::function<void(const std::string& param)> AndroidCallBack;
    // The script global "LuaAlert" (type 1: the device's disk is full).
    static inline std::function<void(int type)> LuaAlert;
};

}  // namespace vorn
