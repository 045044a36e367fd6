// Whole-process download driver for scripts/bench-web: fetches every name of a list from a base URL with
// engine::WebRequest, N requests in flight, bodies kept in memory as the shell keeps them, then prints one
// JSON line (seconds, files, bytes, failures, peak RSS). Run it through scripts/bench-web, which starts a
// local nginx and measures curl --parallel on the same files in the same run.
#include "engine/io/WebRequest.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    std::string base, list;
    int parallel = 5;
    int frameMs = 0;
    bool sink = false;  // --body sink: count the bytes and keep nothing (as curl -o /dev/null does)
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--base") base = argv[i + 1];
        else if (key == "--list") list = argv[i + 1];
        else if (key == "--parallel") parallel = std::atoi(argv[i + 1]);
        else if (key == "--frame-ms") frameMs = std::atoi(argv[i + 1]);
        else if (key == "--body") sink = std::string(argv[i + 1]) == "sink";
    }
    if (base.empty() || list.empty() || parallel < 1) {
        std::fprintf(stderr, "usage: bench_web_get --base URL --list FILE [--parallel N] [--frame-ms MS] [--body buffer|sink]\n");
        return 2;
    }
    std::vector<std::string> names;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<engine::WebRequest>> slots(static_cast<std::size_t>(parallel));
    std::size_t next = 0, done = 0, failures = 0;
    std::uint64_t bytes = 0;
    auto fill = [&] {
        for (auto& slot : slots) {
            if (slot && !slot->isDone()) continue;
            if (slot) {
                if (slot->result() != engine::WebRequestResult::Success && ++failures <= 5)
                    std::fprintf(stderr, "bench_web_get: %s: %s\n", slot->url().c_str(), slot->error().c_str());
                if (!sink) bytes += slot->downloadHandler()->data().size();
                ++done;
                slot.reset();
            }
            if (next < names.size()) {
                slot = engine::WebRequest::Get(base + "/" + names[next++]);
                if (sink)
                    slot->downloadHandler(std::make_unique<engine::DownloadHandlerSink>([&bytes](std::span<const std::uint8_t> c) {
                        bytes += c.size();
                        return true;
                    }));
                slot->SendWebRequest();
            }
        }
    };
    fill();
    while (done < names.size()) {
        // frame-ms 0: poll as soon as a socket is ready; otherwise once per frame of that length.
        if (frameMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        else engine::WebRequest::WaitForActivity(100);
        engine::WebRequest::PollAll();
        fill();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"seconds\":%.4f,\"files\":%zu,\"bytes\":%llu,\"failures\":%zu,\"peak_rss_kb\":%ld}\n", seconds, done,
                static_cast<unsigned long long>(bytes), failures, usage.ru_maxrss);
    return failures == 0 ? 0 : 1;
}
