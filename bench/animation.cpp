// Animation cost: 1,000 characters of 30 bones, each a clip node on its own graph (what PlayableClip
// builds), evaluated per frame by the engine, against a plain loop that samples the same curves of the same
// clips into 1,000 other characters of the same shape. Also counts the allocations of the engine's frames
// once built. BM_Interleaved times the two in turns (the figure to read on a busy machine).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/animation/AnimationPlayables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PlayableOutput.h"
#include "engine/app/Player.h"
#include "engine/assets/AnimationClip.h"
#include "engine/core/GameObject.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// Counting replacements of the global operator new/delete (malloc/free underneath, as GCC cannot see when
// it inlines them into one another).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kCharacters = 1000;
constexpr int kBones = 30;
constexpr int kKeys = 12;  // keys per curve over one second
constexpr double kFrame = 1.0 / 60;

const char* const kProperties[10] = {"localPosition.x", "localPosition.y", "localPosition.z", "localRotation.x",
                                     "localRotation.y", "localRotation.z", "localRotation.w", "localScale.x",
                                     "localScale.y",    "localScale.z"};

std::shared_ptr<engine::AnimationClip> MakeClip(int seed, const std::vector<std::string>& paths) {
    auto clip = std::make_shared<engine::AnimationClip>("walk" + std::to_string(seed));
    clip->isLooping(true);
    for (int b = 0; b < kBones; ++b) {
        for (int p = 0; p < 10; ++p) {
            engine::AnimationCurve c;
            for (int k = 0; k < kKeys; ++k) {
                const float t = static_cast<float>(k) / (kKeys - 1);
                const float v = p >= 3 && p <= 6 ? (p == 6 ? 0.9f : 0.1f * std::sin(t * 6 + b + seed))
                                                 : std::sin(t * 6.283f + p + b * 0.1f + seed);
                c.keys.push_back({t, v, 0.5f, 0.5f});
            }
            clip->SetCurve(paths[static_cast<size_t>(b)], "Transform", kProperties[p], std::move(c));
        }
    }
    return clip;
}

// Two crowds of the same clips in one world: one animated by the graphs, one by the plain loop.
struct Crowd {
    engine::Player player{[] {
        engine::PlayerOptions o;
        o.virtualClock = true;
        return o;
    }()};
    std::vector<std::shared_ptr<engine::AnimationClip>> clips;
    std::vector<std::vector<engine::Transform*>> plainBones;  // per character, per bone
    std::vector<double> plainTimes;

    Crowd() {
        std::vector<std::string> paths;
        for (int b = 0; b < kBones; ++b) paths.push_back(b == 0 ? "b0" : paths.back() + "/b" + std::to_string(b));
        for (int i = 0; i < 8; ++i) clips.push_back(MakeClip(i, paths));
        for (int c = 0; c < kCharacters; ++c) {
            for (bool animated : {true, false}) {
                auto* go = engine::GameObject::Create((animated ? "a" : "p") + std::to_string(c));
                std::vector<engine::Transform*> chain;
                engine::Transform* parent = go->transform();
                for (int b = 0; b < kBones; ++b) {
                    parent = engine::GameObject::Create("b" + std::to_string(b), parent)->transform();
                    chain.push_back(parent);
                }
                if (!animated) {
                    plainBones.push_back(std::move(chain));
                    plainTimes.push_back(0.001 * c);
                    continue;
                }
                auto* animator = go->AddComponent<engine::Animator>();
                auto graph = engine::PlayableGraph::Create(go->name());
                auto output = engine::AnimationPlayableOutput::Create(graph, go->name(), animator);
                auto node = engine::AnimationClipPlayable::Create(graph, clips[static_cast<size_t>(c) % clips.size()]);
                node.SetTime(0.001 * c);
                output.SetSourcePlayable(node);
                graph.Play();
            }
        }
        GraphFrame();  // binds every clip
    }

    static void GraphFrame() { engine::PlayableGraph::UpdateAll(kFrame, kFrame); }

    // The same sampling written out by hand: time per character, every curve evaluated, the values set on
    // the bone transforms.
    void PlainFrame() {
        for (int c = 0; c < kCharacters; ++c) {
            double& time = plainTimes[static_cast<size_t>(c)];
            time += kFrame;
            const auto& clip = *clips[static_cast<size_t>(c) % clips.size()];
            const float t = static_cast<float>(std::fmod(time, static_cast<double>(clip.length())));
            const auto& curves = clip.curves();
            const auto& chain = plainBones[static_cast<size_t>(c)];
            for (int b = 0; b < kBones; ++b) {
                const engine::CurveBinding* k = &curves[static_cast<size_t>(b) * 10];
                engine::Transform* bone = chain[static_cast<size_t>(b)];
                bone->localPosition({k[0].curve.Evaluate(t), k[1].curve.Evaluate(t), k[2].curve.Evaluate(t)});
                bone->localRotation({k[3].curve.Evaluate(t), k[4].curve.Evaluate(t), k[5].curve.Evaluate(t),
                                     k[6].curve.Evaluate(t)});
                bone->localScale({k[7].curve.Evaluate(t), k[8].curve.Evaluate(t), k[9].curve.Evaluate(t)});
            }
        }
        benchmark::ClobberMemory();
    }
};

Crowd& TheCrowd() {
    static Crowd crowd;
    return crowd;
}

void BM_GraphEvaluate(benchmark::State& state) {
    TheCrowd();
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        Crowd::GraphFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_PlainCurveLoop(benchmark::State& state) {
    Crowd& crowd = TheCrowd();
    for (auto _ : state) crowd.PlainFrame();
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

// The two frames taken in turns, so a busy machine slows both alike.
void BM_Interleaved(benchmark::State& state) {
    Crowd& crowd = TheCrowd();
    double graph = 0, plain = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Crowd::GraphFrame();
        const auto t1 = Clock::now();
        crowd.PlainFrame();
        const auto t2 = Clock::now();
        graph += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["graph_ms"] = graph * 1000 / static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain * 1000 / static_cast<double>(state.iterations());
    state.counters["graph_over_plain"] = graph / plain;
}

BENCHMARK(BM_GraphEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCurveLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    return vorn::bench::RunWithRatios(argc, argv, {{"BM_GraphEvaluate", "BM_PlainCurveLoop"}});
}
