// The per-step cost of a car in a scripted spin against the same car flying free, and of a level
// with twenty props (turbines, rotators, breakables) against the same level without them
// (goal: both under 1.05x).
#include <benchmark/benchmark.h>

#include "content/track/TrackLevels.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/modes/CarSpinHandler.hpp"
#include "game/modes/props/LevelProps.hpp"
#include "game/modes/stunts/SpinningController.hpp"
#include "game/modes/stunts/SpinningDropPlane.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

// Times single runtime steps for a case and its baseline, chosen by the benchmark argument. The
// car benchmark builds the same car, spin handler, drop plane and settings for both arguments, and
// only argument 1 starts a spin, so the difference is the spin's own work. The level benchmark
// adds the given number of props to one track level before its timed loop.
void BM_CarStep(benchmark::State& state) {
    const bool spinning = state.range(0) != 0;
    test::Runtime rt;
    auto* o = SceneObject::Create("Car");
    o->tag = "Vehicle";
    auto* body = o->AddComponent<Rigidbody>();
    body->SetMass(1300);
    body->SetUseGravity(false);
    o->AddComponent<BoxCollider>()->SetSize({1.8f, 1.2f, 4.f});
    auto* car = o->AddComponent<KVD_CarController>();
    car->canControl = false;
    auto* handler = o->AddComponent<CarSpinHandler>();
    handler->Init(*car);
    auto* plane = SceneObject::Create("Drop Plane")->AddComponent<SpinningDropPlane>();
    plane->transform().SetPosition({0, -60, 0});
    plane->width = plane->height = 1000;
    auto* settings = SceneObject::Create("Spin")->AddComponent<SpinningController>();
    settings->dropPlane = plane;
    settings->spinType = SpinType::Roll;
    settings->rotateTurnCount = 3;
    auto relaunch = [&] {
        body->SetPosition({0, 0, 0});
        body->SetVelocity({0, 5, 20});
        if (spinning) {
            handler->SetSpinConfig(*settings);
            handler->StartSpinning();
        }
    };
    relaunch();
    rt.Step();
    for (auto _ : state) {
        rt.Step();
        // The limit of -40 lies 20 above the drop plane at -60, so a falling car is put back
        // before it gets down there. The relaunch and the steps on both sides of it run with the
        // clock paused.
        if (body->position().y < -40) {
            state.PauseTiming();
            // Cleared one whole step before the relaunch, so that step already runs with the car
            // out of its spin.
            car->isSpinning = false;
            rt.Step();
            relaunch();
            rt.Step();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CarStep)->Arg(0)->Arg(1);

void BM_LevelStep(benchmark::State& state) {
    const int props = static_cast<int>(state.range(0));
    test::Runtime rt;
    auto* root = SceneObject::Create("Level");
    content::BuildTrackLevel(BrontixMode::Track, 0, *root);
    for (int i = 0; i < props; ++i) {
        auto* prop = SceneObject::Create("Prop", &root->transform());
        // Kept inactive until its colliders and references are in place, so the prop goes active
        // with bladeRigidbody or pieceContainer already set.
        prop->SetActive(false);
        prop->transform().SetPosition({30.f + float(i) * 6, 0, 40});
        // With 20 props this gives 7 turbines, 7 rotators and 6 breakables, at x from 30 to 144.
        switch (i % 3) {
        case 0: {
            auto* blade = SceneObject::Create("Blade", &prop->transform());
            auto* b = blade->AddComponent<Rigidbody>();
            b->SetIsKinematic(true);
            blade->AddComponent<BoxCollider>()->SetSize({0.4f, 8, 0.4f});
            auto* t = prop->AddComponent<WindTurbine>();
            t->bladeRigidbody = b;
            break;
        }
        case 1: prop->AddComponent<TransformRotate>()->speed = {0, 90, 0}; break;
        default: {
            prop->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
            auto* pieces = SceneObject::Create("Pieces", &prop->transform());
            pieces->SetActive(false);
            prop->AddComponent<BreakableObstacle>()->pieceContainer = pieces;
        }
        }
        prop->SetActive(true);
    }
    // Five untimed steps keep the first frames after the build out of the figure.
    rt.Steps(5);
    for (auto _ : state) rt.Step();
}
BENCHMARK(BM_LevelStep)->Arg(0)->Arg(20);

}  // namespace
