#pragma once
// The game scene's root component, added to "MainController" at the hand-off. It copies the boot state into
// GameDefine and Global, starts the game's telemetry queue, hands the boot's file lists to the resource
// manager and, once the resource manager has loaded the scripts and the common bundles, sets the game font
// and creates the Lua host.
#include <chrono>
#include <functional>

#include "engine/core/Object.h"
#include "shell/host/MainLua.h"
#include "shell/common/SingletonComponent.h"

namespace vorn {

class MainControl : public SingletonComponent<MainControl> {
public:
    void Awake() override;

    // Sets the game font before the Lua host starts: CommonUtil.SetGameFont unless a test puts its own in;
    // when emptied, the start-up goes on with the font the boot loaded.
    static std::function<void()> SetGameFont;

    // The Lua host, once created.
    MainLua* luaModule() const { return _luaModule.get(); }

    std::chrono::system_clock::time_point _awakeTime;

private:
    void InitCs();
    void InitFirstUtil();
    void RegisterBootFont();
    // The resource manager's completion callback.
    void FirstInit();
    void InitLua();

    engine::Ref<MainLua> _luaModule;
};

}  // namespace vorn
