#pragma once
// Console output of Google Benchmark plus ratios between benchmarks of the same run, so a figure is always
// read against a baseline measured on the same machine at the same time.
//   int main(int argc, char** argv) { return vorn::bench::RunWithRatios(argc, argv, {{"BM_Ours", "BM_Baseline"}}); }
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            // With --benchmark_repetitions the median stands for the benchmark; otherwise its one run.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                medians_[r.run_name.str()] = times_[r.run_name.str()] = r.GetAdjustedRealTime();
            } else if (r.run_type == Run::RT_Iteration && medians_.count(r.benchmark_name()) == 0) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& times() const { return times_; }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

// Pairs of (numerator, denominator) benchmark names (with their arguments, e.g. "BM_A/1000").
inline int RunWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [a, b] : ratios) {
        auto ia = reporter.times().find(a), ib = reporter.times().find(b);
        if (ia == reporter.times().end() || ib == reporter.times().end() || ib->second <= 0) continue;
        std::printf("ratio %s / %s = %.3f\n", a.c_str(), b.c_str(), ia->second / ib->second);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace vorn::bench
