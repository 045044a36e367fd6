/*
 * Keeps the instance in a static slot and builds it on first use; ResetState destroys it, so
 * references obtained earlier must not be used afterwards.
 */
#include "shell/minigame_sdk/GameSdkDockingConfig.h"

namespace JX_GAME_SDK {
namespace {
std::unique_ptr<GameSdkDockingConfig>& Slot() {
    static std::unique_ptr<GameSdkDockingConfig> instance;
    return instance;
}
}  // namespace

GameSdkDockingConfig& GameSdkDockingConfig::getSingleInstance() {
    if (!Slot()) Slot() = std::make_unique<GameSdkDockingConfig>();
    return *Slot();
}

void GameSdkDockingConfig::ResetState() { Slot().reset(); }

}  // namespace JX_GAME_SDK
