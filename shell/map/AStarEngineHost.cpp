// Connects the walk grid to the engine: its errors go to the engine log. Kept apart from AStar.cpp, which
// is also built into the stand-alone Lua module where no engine exists.
#include "shell/map/AStar.h"

#include "engine/log/Debug.h"

namespace vorn {
namespace {

void LogToEngine(std::string_view message) { engine::Debug::LogError(message); }

const bool kInstalled = [] {
    AStar::Host().logError = &LogToEngine;
    return true;
}();

}  // namespace
}  // namespace vorn
