#pragma once
// Static entry of the Lua host for platform callbacks. The Lua host sets AndroidCallBack while its Lua
// environment runs (to call the script global "AndroidCallBack") and clears it when it shuts down; while it
// is empty, platform messages are dropped.
#include <functional>
#include <string>

namespace vorn {

struct MainLuaEntry {
    static inline std::function<void(const std::string& param)> AndroidCallBack;
    // The script global "LuaAlert" (type 1: the device's disk is full); empty while no Lua host runs.
    static inline std::function<void(int type)> LuaAlert;
};

}  // namespace vorn
