// Free-mode bots: one sensor step (target sweep and up to eleven rays) of a bot truck on the TruckTest ground,
// in microseconds.
#include <benchmark/benchmark.h>

#include "content/Content.hpp"
#include "content/vehicle/TruckTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/foundation/config/AssetLists.hpp"
#include "game/modes/free/Sensor.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

void BM_SensorStep(benchmark::State& state) {
    eng::test::Runtime rt;
    eng::Random::InitState(1);
    content::RegisterScenes();
    content::Install();
    rt.runtime().LoadScene("TruckTest");
    rt.Step();
    eng::SceneObject* source = AssetLists::FindTemplate("Trucks/car_3");
    auto* player = content::TruckTestTruck();
    if (!source || !player) {
        state.SkipWithError("no TruckTest scene");
        return;
    }
    // Near the bank and the walls, so the rays find something.
    eng::SceneObject* bot = eng::Instantiate(*source, eng::Vector3(-110, 1.2f, -60), eng::Quat::Euler(0, -30, 0));
    bot->SetActive(true);
    rt.Step();
    auto* sensor = bot->GetComponent<Sensor>();
    sensor->SetTarget(&player->transform());
    for (auto _ : state) sensor->FixedUpdate();
    state.SetLabel(sensor->avoiding ? "avoiding" : "chasing");
}
BENCHMARK(BM_SensorStep)->Unit(benchmark::kMicrosecond);

}  // namespace
