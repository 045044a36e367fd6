#pragma once
// The game scene's root component, added to "MainController" at the hand-off. It copies the boot state into
// GameDefine and Global and starts the game's telemetry queue; the resource manager and the Lua host come
// after it.
#include <chrono>

#include "shell/host/SingletonComponent.h"

namespace vorn {

class MainControl : public SingletonComponent<MainControl> {
public:
    void Awake() override;

    std::chrono::system_clock::time_point _awakeTime;

private:
    void InitCs();
    void InitFirstUtil();
};

}  // namespace vorn
