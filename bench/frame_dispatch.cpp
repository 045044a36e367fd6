// Frame overhead: the engine's Update dispatch over 10,000 components against a plain loop of virtual
// calls over the same components.
#include <benchmark/benchmark.h>

#include <vector>

#include "RatioReporter.h"
#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

// Both benchmarks use this one count for the scene and for their item totals, so their
// per-component figures stay comparable.
constexpr int kComponents = 10000;

struct Counter : engine::Behaviour {
    long long n = 0;
    void Update() override { ++n; }
};

struct Scene {
    // Declared before the component list and built before the constructor body runs, so a Player
    // already exists when the objects are created.
    engine::Player player{[] {
        engine::PlayerOptions o;
        o.virtualClock = true;
        return o;
    }()};
    std::vector<engine::Behaviour*> behaviours;
    Scene() {
        for (int i = 0; i < kComponents; ++i)
            behaviours.push_back(engine::GameObject::Create("c")->AddComponent<Counter>());
        player.RunFrame();  // Start them all
    }
};

void BM_EngineUpdateDispatch(benchmark::State& state) {
    Scene scene;
    auto& world = engine::World::Get();
    // Calls only the Update pass rather than a whole frame, so the other frame phases stay out of
    // the timing.
    for (auto _ : state) world.RunUpdate();
    state.SetItemsProcessed(state.iterations() * kComponents);
    // Rate plus invert yields seconds per component: 1,000 passes in 0.05 s give 0.05 / 10,000,000
    // = 5e-9, or 5 ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        for (auto* b : scene.behaviours) b->Update();
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EngineUpdateDispatch);
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace

int main(int argc, char** argv) {
    // These are plain strings, so renaming a benchmark function means changing its name here too.
    return vorn::bench::RunWithRatios(argc, argv, {{"BM_EngineUpdateDispatch", "BM_PlainVirtualLoop"}});
}
