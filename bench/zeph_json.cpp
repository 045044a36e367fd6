// SDK documents read into a ZephParam and written back, against nlohmann's ordered JSON parse + dump of the
// same texts in the same run. Prints the throughput ratio (ZephParam / nlohmann) of each document.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "shell/sdk/core/ZephParam.h"

namespace {

using Json = nlohmann::ordered_json;

std::string LoginResult() {
    // The "ext" value is itself JSON held in a string, so a round trip has escaped quotes to undo
    // and put back, next to multi-byte text.
    return R"({"code":1,"msg":"login success","data":{"uid":"100012345","name":"玩家一号","token":"5f4dcc3b5aa765d61d8327deb882cf99","zephpid":"274","zephgid":"1001","ext":"{\"age\":18,\"realname\":true}"},"_id_":"638712345678901234_1234567","_keep_":"true","_api_":"login"})";
}

std::string DeviceRecord() {
    return R"({"deviceId":"a1b2c3d4e5f60718","deviceName":"Pixel 7","deviceType":"phone","appVersion":"1.0.123","sdkVersion":"3.1.7.5","osVersion":"Android 14","networkName":"wifi","operatorName":"China Mobile","packageName":"com.korb.vorn","screen":{"w":1080,"h":2400,"dpi":420},"abis":["arm64-v8a","armeabi-v7a"]})";
}

// A remote configuration of about 20 KB: switches, a server list, notices and number tables.
std::string RemoteConfig() {
    Json data = Json::object();
    data["version"] = "2026.12.23.1";
    Json switches = Json::object();
    // The values are strings, not numbers: "1" for i = 0, 3, 6 and so on, which is 20 of the 60
    // switches.
    for (int i = 0; i < 60; ++i) switches["feature_" + std::to_string(i)] = (i % 3 == 0) ? "1" : "0";
    data["switches"] = switches;
    Json servers = Json::array();
    for (int i = 0; i < 110; ++i) {
        // Each inner list is a pair that starts with a string, so nlohmann builds an object from
        // them; an element of another shape would turn the entry into an array.
        servers.push_back({{"id", 1000 + i}, {"name", "服务器" + std::to_string(i)}, {"host", "s" + std::to_string(i) + ".game.vorn.test"},
                           {"port", 8000 + i}, {"state", i % 4}, {"recommend", i % 7 == 0}, {"open", "2026-01-01 10:00"}});
    }
    data["servers"] = servers;
    Json notices = Json::array();
    for (int i = 0; i < 16; ++i)
        notices.push_back({{"title", "Notice " + std::to_string(i)}, {"body", std::string(200, 'a' + i % 26)}, {"weight", 0.5 * i}});
    data["notices"] = notices;
    Json rates = Json::array();
    // Floating-point values from 0.0 to 98.75, so number formatting is part of the measured work.
    for (int i = 0; i < 80; ++i) rates.push_back(1.25 * i);
    data["rates"] = rates;
    Json doc = {{"code", 1}, {"msg", "ok"}, {"data", data}};
    return doc.dump();
}

// Built on the first call and kept until exit, so the references the benchmarks take stay valid.
// main calls it while registering, which keeps the building of the texts out of the timed loops.
const std::map<std::string, std::string>& Docs() {
    static const std::map<std::string, std::string> docs = {
        {"login", LoginResult()}, {"device", DeviceRecord()}, {"config", RemoteConfig()}};
    return docs;
}

void ZephParamRoundTrip(benchmark::State& state, const std::string& name) {
    const std::string& text = Docs().at(name);
    for (auto _ : state) {
        // A new object in each iteration puts both the parse and the write inside the timing, with
        // nothing carried over.
        ZephSDK::ZephParam p(text);
        std::string out = p.toJson();
        // Without this the compiler could drop the unused string and the work behind it.
        benchmark::DoNotOptimize(out);
    }
    // Counts the input text once per iteration, as the nlohmann run does, so the two byte rates
    // compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void NlohmannRoundTrip(benchmark::State& state, const std::string& name) {
    const std::string& text = Docs().at(name);
    for (auto _ : state) {
        Json j = Json::parse(text);
        std::string out = j.dump();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Keeps each run's time per iteration to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> timePerIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregate rows such as mean or median are left out. With repetitions the last plain run
        // of a name overwrites the earlier ones.
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) timePerIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleQuiet(true);
    for (const auto& [name, text] : Docs()) {
        // The lookups after the run build the same "ZephParam/" and "nlohmann/" names, so a prefix
        // must change in both places.
        benchmark::RegisterBenchmark(("ZephParam/" + name).c_str(), ZephParamRoundTrip, name);
        benchmark::RegisterBenchmark(("nlohmann/" + name).c_str(), NlohmannRoundTrip, name);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, text] : Docs()) {
        auto z = reporter.timePerIteration.find("ZephParam/" + name);
        auto n = reporter.timePerIteration.find("nlohmann/" + name);
        // A benchmark filter on the command line can leave out either half of a pair; no ratio is
        // printed then.
        if (z == reporter.timePerIteration.end() || n == reporter.timePerIteration.end()) continue;
        // Both runs handle the same bytes, so the throughput ratio is the inverse of the time
        // ratio: 10 for nlohmann against 20 for ZephParam gives 0.50. The goal is only printed and
        // does not affect the exit code.
        std::printf("ratio %-7s (%6zu bytes): ZephParam throughput / nlohmann = %.2f (goal >= 0.50)\n", name.c_str(),
                    text.size(), n->second / z->second);
    }
    benchmark::Shutdown();
    return 0;
}
