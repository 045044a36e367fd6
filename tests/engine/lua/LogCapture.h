#pragma once
// Collects engine log lines for assertions and keeps the console quiet while a test runs.
#include "engine/log/Debug.h"
#include "engine/lua/LuaEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct LogLine {
    std::string condition;
    std::string stackTrace;
    engine::LogType type;
};

class LogCapture {
public:
    LogCapture()
        : sub_(engine::Debug::Subscribe([this](const std::string& c, const std::string& s, engine::LogType t) {
              lines.push_back({c, s, t});
          })) {
        engine::Debug::SetConsoleQuiet(true);
    }
    ~LogCapture() { engine::Debug::SetConsoleQuiet(false); }

    // Lines of the given type whose condition contains `part`.
    int Count(engine::LogType type, const std::string& part = {}) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.type == type && l.condition.find(part) != std::string::npos) ++n;
        return n;
    }
    const LogLine* Find(engine::LogType type, const std::string& part = {}) const {
        for (const auto& l : lines)
            if (l.type == type && l.condition.find(part) != std::string::npos) return &l;
        return nullptr;
    }

    std::vector<LogLine> lines;

private:
    engine::LogSubscription sub_;
};

// Runs a chunk that must succeed; a failure shows what the engine log said.
inline ::testing::AssertionResult RunsCleanly(engine::LuaEnv& env, const char* chunk) {
    LogCapture log;
    if (env.DoString(chunk, "test")) return ::testing::AssertionSuccess();
    std::string errors;
    for (const auto& l : log.lines) errors += l.condition + "\n";
    return ::testing::AssertionFailure() << errors;
}
