#include "app/ScriptErrorWatch.h"

#include <string_view>

namespace vorn::app {

namespace {
// How the Lua layer opens the message of a failed call.
constexpr std::string_view kLuaErrorPrefix = "Lua error in ";
}  // namespace

ScriptErrorWatch::ScriptErrorWatch()
    : subscription_(engine::Debug::Subscribe(
          [this](const std::string& condition, const std::string&, engine::LogType type) {
              if (type != engine::LogType::Error || condition.rfind(kLuaErrorPrefix, 0) != 0) return;
              if (count_++ == 0) first_ = condition.substr(0, condition.find('\n'));
          })) {}

}  // namespace vorn::app
