// Connects the walk grid to the engine: errors go to the engine log and grid assets come from the
// built-in resource store. Kept apart from AStar.cpp, which is also built into the stand-alone Lua module
// where no engine exists.
#include "shell/map/AStar.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/log/Debug.h"

namespace vorn {
namespace {

void LogToEngine(std::string_view message) { engine::Debug::LogError(message); }

bool LoadFromStore(const std::string& path, std::string& text) {
    const auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) return false;
    text = asset->text();
    return true;
}

const bool kInstalled = [] {
    AStar::Host().logError = &LogToEngine;
    AStar::Host().loadText = &LoadFromStore;
    return true;
}();

}  // namespace
}  // namespace vorn
