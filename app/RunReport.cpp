/*
 * Gathers the facts of a finished run into one JSON document and writes it to a file. ParseStepLog
 * turns the boot's raw step lines into named times, BuildRunReport sorts the recorded requests
 * into downloads, telemetry, failures and cancellations, and WriteRunReport stores the result. The
 * first two touch no files, so the report can be built and inspected without writing it.
 */
#include "app/RunReport.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vorn::app {

std::vector<BootStep> ParseStepLog(const std::vector<std::string>& lines) {
    constexpr std::string_view kSeparator = "===";
    std::vector<BootStep> steps;
    for (const auto& line : lines) {
        // The last separator counts, so a name may contain one: "a===b===1.5" gives the name
        // "a===b" and 1.5 seconds. Without a separator the whole line becomes the name, with 0
        // seconds.
        const auto at = line.rfind(kSeparator);
        BootStep step{line.substr(0, at), 0};
        if (at != std::string::npos) {
            try {
                // Text that isn't a number leaves the step in the list with 0 seconds, so no step
                // is lost.
                step.seconds = std::stod(line.substr(at + kSeparator.size()));
            } catch (const std::exception&) {
                step.seconds = 0;
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

namespace {

bool IsTelemetryPost(const RecordedRequest& r, const std::string& prefix) {
    // rfind with position 0 matches at the start only, which makes this a prefix test. An empty
    // prefix would match every address, so it is ruled out first.
    return !prefix.empty() && r.method == "POST" && r.url.rfind(prefix, 0) == 0;
}

nlohmann::json Failure(const RecordedRequest& r) {
    return {{"url", r.url},
            {"host", r.local() ? "local" : r.host},
            {"host_role", r.local() ? "local" : r.hostRole},
            {"attempt", r.attempt},
            {"status", r.status},
            {"reason", r.reason},
            {"seconds", r.endSeconds}};
}

}  // namespace

nlohmann::json BuildRunReport(const RunFacts& facts, const std::vector<RecordedRequest>& requests) {
    nlohmann::json steps = nlohmann::json::array();
    for (const auto& step : facts.steps) steps.push_back({{"name", step.name}, {"seconds", step.seconds}});

    long long cdnFiles = 0, cdnBytes = 0, otherRequests = 0, otherBytes = 0;
    int formsPosted = 0, formsFailed = 0, cancelledAtEnd = 0;
    nlohmann::json failures = nlohmann::json::array();
    for (const auto& r : requests) {
        // Requests still running are left out of all the counts and lists below.
        if (!r.finished()) continue;
        // Cancellations by the quit are counted apart, so that ending a run early doesn't show up
        // as failures.
        if (r.cancelledAtEnd) {
            ++cancelledAtEnd;
            continue;
        }
        // Comes before the local and telemetry tests, so failed local reads and failed forms are
        // listed too.
        if (!r.ok) failures.push_back(Failure(r));
        if (r.local()) continue;
        if (IsTelemetryPost(r, facts.telemetryPrefix)) {
            ++(r.ok ? formsPosted : formsFailed);
        } else if (r.ok && r.hostRole != "other") {
            // Local reads are already skipped, so what remains here went to the main or backup
            // host. Failed requests add nothing to the file or byte counts.
            ++cdnFiles;
            cdnBytes += static_cast<long long>(r.bytes);
        } else if (r.ok) {
            ++otherRequests;
            otherBytes += static_cast<long long>(r.bytes);
        }
    }

    nlohmann::json attempts = nlohmann::json::array();
    // These come from the boot's own list, not from the recorded requests, so an attempt can
    // appear here and in "failures" as well.
    for (const auto& f : facts.updateFailures)
        attempts.push_back({{"url", f.url},
                            {"host_role", f.backupHost ? "backup" : "main"},
                            {"attempt", f.attempt},
                            {"of", f.maxAttempts},
                            {"reason", f.reason}});

    // Stays null in the report when "FirstInit" was not reached, so readers must test for null
    // before using its fields.
    nlohmann::json firstInit = nullptr;
    if (facts.firstInitSeconds) firstInit = {{"seconds", *facts.firstInitSeconds}, {"frame", facts.firstInitFrame}};
    const auto& u = facts.update;
    return {
        {"exit_status", facts.exitStatus},
        {"exit_on", facts.exitOn},
        {"goal_reached", facts.goalReached},
        {"frames", facts.frames},
        {"game_seconds", facts.gameSeconds},
        {"wall_seconds", facts.wallSeconds},
        {"first_init", firstInit},
        {"last_boot_message", facts.lastBootMessage},
        {"steps", steps},
        {"update",
         {{"files_total", u.filesTotal},
          {"files_done", u.filesDone},
          {"kb_total", u.kbTotal},
          {"kb_done", u.kbDone},
          {"failed", u.downloadFailed},
          {"installed", u.installed},
          {"done", u.updateOk || u.handedOff},
          {"failed_attempts", attempts}}},
        {"fetched",
         {{"cdn_files", cdnFiles}, {"cdn_bytes", cdnBytes}, {"other_requests", otherRequests},
          {"other_bytes", otherBytes}}},
        {"failures", failures},
        {"cancelled_at_end", cancelledAtEnd},
        {"telemetry", {{"forms_posted", formsPosted}, {"forms_failed", formsFailed}}},
        {"script_errors", {{"count", facts.scriptErrors}, {"first", facts.firstScriptError}}},
        {"session", facts.session},
    };
}

bool WriteRunReport(const std::string& path, const nlohmann::json& report, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << report.dump(2) << '\n';
    // A file that did not open skips the write above and ends in this same error branch.
    if (!out) {
        error = "cannot write the report " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace vorn::app
