// The resource manager: cached LoadAsset hits (delivered synchronously), and a cold load of bundles with
// dependencies against opening the same files through the same read path directly, serially and pooled.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "RatioReporter.h"
#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Debug.h"
#include "shell/common/FirstUtil.h"
#include "shell/resources/ResourceManager.h"

namespace {

namespace fs = std::filesystem;
constexpr int kBundles = 40;       // each depends on one of four shared bundles
// With the 4 shared bundles, 44 files of 64 KiB text each, 2.75 MiB before encoding.
constexpr int kAssetBytes = 64 * 1024;

// The bundle files on disk plus the global state that lets the manager find them: the data path
// and the sdFileDic checksums. The process id in the directory name keeps simultaneous runs apart.
struct Content {
    fs::path dir = fs::temp_directory_path() / ("vorn-bench-res-" + std::to_string(::getpid()));
    std::vector<std::string> names;  // bundle file names, dependencies first
    // Each ui bundle with its dependencies, the source for the manifest in
    // BM_ColdLoadThroughResourceManager. Shared bundles have no entry of their own.
    std::vector<std::pair<std::string, std::vector<std::string>>> graph;

    Content() {
        engine::Debug::SetConsoleQuiet(true);
        engine::Application::facts().persistentDataPath = (dir / "data").string();
        // The fixed seed gives the same contents on each run; sharing one generator across the
        // calls gives each bundle different text.
        std::mt19937 rng(7);
        auto write = [&](const std::string& name) {
            std::string text(kAssetBytes, ' ');
            for (auto& c : text) c = static_cast<char>('a' + rng() % 8);  // compressible, like real content
            engine::AssetBundleWriter w(name);
            // The asset is named after the file's stem, "ui/b0.ab" giving "b0"; BM_ColdLoadDirect
            // derives the same name to load it.
            engine::TextAsset asset(fs::path(name).stem().string(), text);
            w.Add(asset.name(), engine::AssetType::TextAsset, engine::AssetCodec::Encode(asset));
            const auto bytes = w.Build();
            if (!engine::WriteFileAtomically((dir / "data/out" / name).string(), bytes)) std::abort();
            // The checksum is taken over the finished bundle bytes, exactly what was written to
            // disk, and stored under the same relative name.
            vorn::ResourceManager::sdFileDic[name] = vorn::FirstUtil::CrcText(bytes);
            names.push_back(name);
        };
        for (int s = 0; s < 4; ++s) write("shared/s" + std::to_string(s) + ".ab");
        for (int i = 0; i < kBundles; ++i) {
            write("ui/b" + std::to_string(i) + ".ab");
            // names.back() is the ui bundle that write has just appended. Bundle 5 depends on
            // shared/s1.ab, since 5 % 4 = 1, and each shared bundle serves ten others.
            graph.push_back({names.back(), {"shared/s" + std::to_string(i % 4) + ".ab"}});
        }
    }
    ~Content() { fs::remove_all(dir); }
};

// Built on the first call and removed at process exit. Each benchmark calls it before its timed
// loop, so writing the files is not measured, and before creating a Player, so the data path is
// already set.
Content& TheContent() {
    static Content c;
    return c;
}

engine::PlayerOptions Virtual() {
    engine::PlayerOptions o;
    o.virtualClock = true;
    return o;
}

// The first load is brought in by running frames, outside the timing. The timed loop runs no
// frames, so it counts only hits whose callback is called within LoadAsset itself.
void BM_CachedLoadAssetHit(benchmark::State& state) {
    auto& content = TheContent();
    engine::Player player(Virtual());
    auto* rm = vorn::ResourceManager::Instance();
    bool loaded = false;
    rm->LoadAsset("ui/b0.prefab", [&](vorn::LoadedObject o, const std::string&) { loaded = o != nullptr; });
    while (!loaded) player.RunFrame();
    long long hits = 0;
    for (auto _ : state) {
        rm->LoadAsset("ui/b0.prefab", [&](vorn::LoadedObject o, const std::string&) { hits += o != nullptr; });
    }
    state.SetItemsProcessed(hits);
    (void)content;
}

void BM_ColdLoadThroughResourceManager(benchmark::State& state) {
    auto& content = TheContent();
    engine::Player player(Virtual());
    auto* rm = vorn::ResourceManager::Instance();
    auto manifest = std::make_shared<engine::AssetBundleManifest>();
    for (const auto& [b, deps] : content.graph) manifest->AddBundle(b, deps);
    rm->abDepenceInfos = manifest;
    for (auto _ : state) {
        // Cold again: nothing loaded, nothing resolved.
        rm->haveLoadDic.clear();
        // These tables are emptied along with haveLoadDic because an entry left from the previous
        // iteration could answer a request without reading the file.
        rm->ResourceInfos.clear();
        rm->resUseNum.clear();
        rm->depenceDic.clear();
        // The callbacks hold a reference to this local, so the iteration must not end before all
        // 40 have run. They count null results too, so a failed load that reports back still lets
        // the loop finish.
        int done = 0;
        for (int i = 0; i < kBundles; ++i)
            rm->LoadAsset("ui/b" + std::to_string(i) + ".prefab", [&](vorn::LoadedObject, const std::string&) { ++done; });
        while (done < kBundles) player.RunFrame();
        // Unloading is timed here and in BM_ColdLoadDirect alike, so it doesn't tilt the ratio.
        engine::AssetBundle::UnloadAllAssetBundles(true);
    }
    state.SetItemsProcessed(state.iterations() * kBundles);
}

// The same files through the same read path (open from file, check, load the asset) without the manager:
// one after another, and all at once on the bundle I/O pool.
void BM_ColdLoadDirect(benchmark::State& state) {
    auto& content = TheContent();
    const bool pooled = state.range(0) == 1;
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::AssetBundle>> keep;
        std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> opens;
        for (const auto& name : content.names) {
            const auto path = (content.dir / "data/out" / name).string();
            // Pooled, this only starts the opens, so all 44 are under way before the first Wait.
            // Serially, each file is opened in full before the next and opens stays empty.
            if (pooled) opens.push_back(engine::AssetBundle::LoadFromFileAsync(path));
            else keep.push_back(engine::AssetBundle::LoadFromFile(path).value_or(nullptr));
        }
        // Waiting in request order, not completion order, keeps keep[i] matched to names[i], which
        // the asset lookup below relies on.
        for (auto& open : opens) {
            open->Wait();
            keep.push_back(open->assetBundle());
        }
        for (std::size_t i = 0; i < keep.size(); ++i)
            benchmark::DoNotOptimize(keep[i]->LoadAsset(fs::path(content.names[i]).stem().string()).value_or(nullptr));
        engine::AssetBundle::UnloadAllAssetBundles(true);
    }
    // Counts the 40 ui bundles and not the 4 shared ones, as the manager's benchmark does, so the
    // items per second compare directly.
    state.SetItemsProcessed(state.iterations() * kBundles);
}

BENCHMARK(BM_CachedLoadAssetHit);
// Real time, because work done on pool threads would not show in the main thread's CPU time. It
// also adds the "/real_time" suffix to the name.
BENCHMARK(BM_ColdLoadThroughResourceManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdLoadDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The pairs must spell the full benchmark names, argument and suffix included: "/1" is the pooled
// baseline, "/0" the serial one. The cached hit has no baseline and is in no pair.
int main(int argc, char** argv) {
    return vorn::bench::RunWithRatios(argc, argv, {{"BM_ColdLoadThroughResourceManager/real_time", "BM_ColdLoadDirect/1/real_time"},
                                                   {"BM_ColdLoadThroughResourceManager/real_time", "BM_ColdLoadDirect/0/real_time"}});
}
