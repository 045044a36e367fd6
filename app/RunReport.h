#pragma once
// The run's account for machines (`--report-json FILE`): how it ended, its timings, the boot's steps, what
// the hot update fetched, every failed request with its host and reason, the telemetry forms posted and
// the Lua errors. docs/run-report.md lists the fields; scripts and CI read it instead of the log.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RequestRecorder.h"
#include "shell/boot/FetchFailure.h"
#include "shell/boot/UpdateSnapshot.h"

namespace vorn::app {

// One entry of the boot's step log ("name===seconds").
struct BootStep {
    std::string name;
    double seconds = 0;
};
std::vector<BootStep> ParseStepLog(const std::vector<std::string>& lines);

struct RunFacts {
    int exitStatus = 0;
    std::string exitOn;  // the --exit-on goal
    bool goalReached = false;
    long long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    std::optional<double> firstInitSeconds;
    long long firstInitFrame = 0;
    std::string lastBootMessage;
    std::vector<BootStep> steps;
    UpdateSnapshot update;
    std::vector<FetchFailure> updateFailures;  // failed attempts at content files, CRC mismatches included
    int scriptErrors = 0;
    std::string firstScriptError;
    std::string telemetryPrefix;  // collection address prefix; "" when collection is off
    nlohmann::json session;       // the scripts' "GameSession" counters; null when none
};

nlohmann::json BuildRunReport(const RunFacts& facts, const std::vector<RecordedRequest>& requests);
// Writes the report; false with `error` set when the file cannot be written.
bool WriteRunReport(const std::string& path, const nlohmann::json& report, std::string& error);

}  // namespace vorn::app
