// Whole-process driver for scripts/bench-background: the resource manager's in-game background download of
// every file of a list (name, CRC text, size per line) from a content root, with N workers, on the real
// clock at the given frame rate, started from a frame's Update as the scripts start it, while the frames
// are timed. Prints one JSON line: seconds from the start
// to the end of the download (every file verified, stored in out/ and listed in out/filelist.txt, and
// "version.txt" and "initPack.txt" written), files
// stored, frames, the frames' own work (p50, p99, max in ms: from the frame's clock advance to its late
// phase, network completions inside the frame included) and how late frames started (p99, ms), with every
// frame's figures for pooling over runs. Run it
// through scripts/bench-background, which starts a local nginx and times curl --parallel on the same
// files plus a CRC pass in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "shell/common/DataWriteQueue.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/content/FileList.h"
#include "shell/resources/ResourceManager.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Records each frame's own work: from the frame's clock advance (its real time) to its late phase; and the
// main thread's CPU time over about the same span (from the frame's pollers on), which tells work the
// frame did from time it waited or was not given a CPU.
struct FrameClock : engine::Behaviour {
    const engine::Player* player = nullptr;
    std::vector<double> workMs, cpuMs;
    std::vector<double> startSeconds;
    double cpuAtStart = 0;
    void LateUpdate() override {
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        workMs.push_back((player->wallSeconds() - start) * 1000.0);
        cpuMs.push_back((ThreadCpuSeconds() - cpuAtStart) * 1000.0);
        startSeconds.push_back(start);
    }
};

// Starts the download from a frame's Update, where the game's scripts start it, so that frame pays for it.
struct DownloadStarter : engine::Behaviour {
    int workers = 0;
    bool started = false;
    void Update() override {
        if (workers <= 0 || started) return;
        started = true;
        vorn::ResourceManager::Instance()->StartHotUpdate(workers);
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    std::string root, list, data;
    int workers = 5;
    double fps = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--root") root = argv[i + 1];
        else if (key == "--list") list = argv[i + 1];
        else if (key == "--data") data = argv[i + 1];
        else if (key == "--workers") workers = std::atoi(argv[i + 1]);
        else if (key == "--fps") fps = std::atof(argv[i + 1]);
    }
    if (root.empty() || list.empty() || data.empty() || workers < 1) {
        std::fprintf(stderr, "usage: bench_background_download --root URL --list FILE --data DIR [--workers N] [--fps F]\n");
        return 2;
    }
    std::ifstream in(list, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto entries = vorn::FileList::Parse(text).entries;

    engine::Application::facts().persistentDataPath = data;
    std::filesystem::create_directories(vorn::FirstUtil::OutDir());
    vorn::GameDefine::LoadRootPath = root + "{0}/";
    vorn::FirstUtil::newVersion = "1.0.1";  // so the end writes "version.txt" and "initPack.txt" as in the game
    engine::PlayerOptions options;
    options.targetFrameRate = fps;
    engine::Player player(options);
    auto* clock = engine::GameObject::Create("FrameClock")->AddComponent<FrameClock>();
    clock->player = &player;
    player.AddFramePoller([clock] { clock->cpuAtStart = ThreadCpuSeconds(); });
    auto* starter = engine::GameObject::Create("DownloadStarter")->AddComponent<DownloadStarter>();
    vorn::ResourceManager* rm = vorn::ResourceManager::Instance();
    for (const auto& e : entries) {
        vorn::ResourceManager::serverFileDic[e.name] = e.crc;
        vorn::ResourceManager::fileSizeDic[e.name] = e.sizeKB.value_or(0);
        rm->hotUpdateList.push_back(e.name);
        rm->updateInfo.AllCount += 1;
        rm->updateInfo.AllSize += e.sizeKB.value_or(0);
    }
    player.RunFrames(3);  // settled before the clock starts
    clock->workMs.clear();
    clock->cpuMs.clear();
    clock->startSeconds.clear();

    const auto start = std::chrono::steady_clock::now();
    starter->workers = workers;
    // The end counts once the last list, "version.txt" and "initPack.txt" are written (on the write queue).
    auto& writes = vorn::DataWriteQueue::Get();
    while ((!starter->started || rm->isStartBaoWai || !writes.Idle()) &&
           std::chrono::steady_clock::now() - start < std::chrono::minutes(10))
        player.RunFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // How late each frame started against the pace (a frame is due 1/fps after the one before).
    std::vector<double> lateMs;
    const double step = fps > 0 ? 1.0 / fps : 0;
    for (std::size_t i = 1; i < clock->startSeconds.size(); ++i)
        lateMs.push_back(std::max(0.0, (clock->startSeconds[i] - clock->startSeconds[i - 1] - step) * 1000.0));
    const auto stored = static_cast<long long>(vorn::ResourceManager::sdFileDic.size());
    std::ifstream written(vorn::FirstUtil::OutDir() + "filelist.txt", std::ios::binary);
    const auto listed = vorn::FileList::Parse(std::string((std::istreambuf_iterator<char>(written)),
                                                          std::istreambuf_iterator<char>())).entries.size();
    std::string work, cpu, late;
    for (const double ms : clock->workMs) work += (work.empty() ? "" : ", ") + std::to_string(ms);
    for (const double ms : clock->cpuMs) cpu += (cpu.empty() ? "" : ", ") + std::to_string(ms);
    for (const double ms : lateMs) late += (late.empty() ? "" : ", ") + std::to_string(ms);
    std::printf("{\"seconds\": %.4f, \"files\": %zu, \"stored\": %lld, \"frames\": %zu, \"work_p50_ms\": %.3f, "
                "\"work_p99_ms\": %.3f, \"work_max_ms\": %.3f, \"cpu_p99_ms\": %.3f, \"late_p99_ms\": %.3f, "
                "\"work_ms\": [%s], \"cpu_ms\": [%s], \"late_ms\": [%s]}\n",
                seconds, entries.size(), stored, clock->workMs.size(), Percentile(clock->workMs, 0.5),
                Percentile(clock->workMs, 0.99), Percentile(clock->workMs, 1.0), Percentile(clock->cpuMs, 0.99),
                Percentile(lateMs, 0.99), work.c_str(), cpu.c_str(), late.c_str());
    return stored == static_cast<long long>(entries.size()) && listed == entries.size() && !rm->isStartBaoWai ? 0 : 1;
}
