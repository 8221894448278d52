// Cost of the engine core's hot paths: one frame of many behaviours, and copying a template.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

// Does almost no work in its two callbacks, so the figure is mostly the engine's cost of calling
// them. The angle stays bounded: 0, 0.5, 0.75, 0.875 and on toward 1.
struct Spinner : eng::Behaviour {
    float angle = 0;
    void Update() override { angle += 1.f; }
    void LateUpdate() override { angle *= 0.5f; }
};

struct Holder : eng::Behaviour {
    eng::Ref<eng::Transform> child;
};

void FrameOf1000Behaviours(benchmark::State& state) {
    eng::test::Runtime rt;
    for (int i = 0; i < 1000; ++i) eng::SceneObject::Create("b" + std::to_string(i))->AddComponent<Spinner>();
    rt.Step(0.001);  // starts
    for (auto _ : state) rt.Step(0.001);  // below the fixed step: frame steps only
    // The rate flag multiplies 1000 by the iterations and divides by the time; the invert flag
    // turns that into time per behaviour. A 50 us frame reads as 50 ns.
    state.counters["per_behaviour"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOf1000Behaviours)->Unit(benchmark::kMicrosecond);

void Instantiate100ObjectTemplate(benchmark::State& state) {
    eng::test::Runtime rt;
    auto* root = eng::Templates::Create("tpl");
    eng::Transform* parent = &root->transform();
    for (int i = 1; i < 100; ++i) {
        // Every tenth object hangs from the root and the others from the object before, giving one
        // chain of 9 and nine of 10: 99 objects, 100 with the root.
        auto* o = eng::SceneObject::Create("o" + std::to_string(i), i % 10 == 0 ? &root->transform() : parent);
        auto* h = o->AddComponent<Holder>();
        // References the previous object, so the link stays inside the template. For o10 that is
        // o9, the end of the last chain, not its own parent.
        h->child = eng::Ref<eng::Transform>(parent);
        parent = &o->transform();
    }
    for (auto _ : state) {
        auto* copy = eng::Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        // Destroying the copy is left out of the timing, and keeps copies from piling up in the
        // scene.
        state.PauseTiming();
        eng::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["per_object"] =
        benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Instantiate100ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
