// Log for the scripts: the levels, the switches the scripts set, and the writers (the scripts format their
// own texts, so Debug takes the finished line).
#include <string>

#include "engine/lua/LuaClass.h"
#include "shell/common/Log.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {

void BindLog(engine::LuaEnv& env) {
    engine::LuaClass<Log>(env, "Log")
        .StaticProperty("TRACE", [] { return Log::TRACE; })
        .StaticProperty("DEBUG", [] { return Log::DEBUG; })
        .StaticProperty("INFO", [] { return Log::INFO; })
        .StaticProperty("WARN", [] { return Log::WARN; })
        .StaticProperty("RECORD", [] { return Log::RECORD; })
        .StaticProperty("EXCEPTION", [] { return Log::EXCEPTION; })
        .StaticProperty("ERROR", [] { return Log::ERROR; })
        .StaticField("LogLevel", &Log::LogLevel)
        .StaticField("RecordLevel", &Log::RecordLevel)
        .StaticField("IsGmShowLog", &Log::IsGmShowLog)
        .StaticProperty("IsShowLog", [] { return Log::IsShowLog(); })
        .Static("Debug", [](const std::string& message) { Log::Debug(std::string_view(message)); })
        .Static("Warn", [](const std::string& message) { Log::Warn(message); })
        .Static("Record", [](const std::string& message) { Log::Record(message); })
        .Static("Error", [](const std::string& message) { Log::Error(message); });
}

}  // namespace vorn
