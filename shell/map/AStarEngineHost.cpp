// Connects the walk grid to the engine: errors go to the engine log, grid assets come from the built-in
// resource store and the search budget from the settings. Kept apart from AStar.cpp, which is also built into the stand-alone Lua module
// where no engine exists.
#include "shell/map/AStar.h"

#include "engine/core/Settings.h"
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

long long SearchBudgetSetting() {
    return engine::Settings::Current().GetInt("map.search_budget", AStar::DEFAULT_SEARCH_BUDGET);
}

const bool kInstalled = [] {
    AStar::Host().logError = &LogToEngine;
    AStar::Host().loadText = &LoadFromStore;
    AStar::Host().searchBudget = &SearchBudgetSetting;
    return true;
}();

}  // namespace
}  // namespace vorn
