// Trucks: the physics step with six trucks driving the TruckTest ground (the most a Free arena holds), in
// microseconds per 0.02 s step (goal under 2,000); and per truck template, 0-60 km/h and the top speed on
// the flat at full gas.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/vehicle/TruckContent.hpp"
#include "content/vehicle/TruckTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/foundation/config/AssetLists.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

// Drives trucks in the TruckTest scene by writing their input before each 0.02 s step. Place
// copies a truck template into the current scene, activates it and turns its automatic input off,
// so the values written here are the ones in force. It returns null when the template is not found
// or has no TruckVehicle, and both benchmarks skip such a truck. One benchmark times the steps of
// a shared scene; the other reads speeds and prints a table.
eng::TruckVehicle* Place(const std::string& id, eng::Vector3 at) {
    eng::SceneObject* source = AssetLists::FindTemplate(id);
    if (!source) return nullptr;
    eng::SceneObject* copy = eng::Instantiate(*source, at, eng::Quat::identity);
    copy->SetActive(true);
    auto* truck = copy->GetComponent<eng::TruckVehicle>();
    if (truck) truck->input->automaticInput = false;
    return truck;
}

void BM_SixTrucksPhysicsStep(benchmark::State& state) {
    eng::test::Runtime rt;
    content::RegisterScenes();
    content::Install();
    rt.runtime().LoadScene("TruckTest");
    rt.Step();
    // The first truck is the scene's own; the loop adds car_1 to car_5 at x from -40 to 40.
    std::vector<eng::TruckVehicle*> trucks{content::TruckTestTruck()};
    for (int i = 1; i < 6; ++i) trucks.push_back(Place("Trucks/car_" + std::to_string(i), {-60.f + 20.f * i, 1.2f, -200}));
    int frame = 0;
    for (auto _ : state) {
        // Each truck drives circles and straights in turn, so wheels, springs and grip all work.
        for (size_t i = 0; i < trucks.size(); ++i) {
            if (!trucks[i]) continue;
            // Set here as well because the scene's own truck did not come through Place.
            trucks[i]->input->automaticInput = false;
            trucks[i]->input->throttle = 1;
            // The phase changes every 150 frames, or 3 s. Trucks 0 and 3 steer first, then 2 and
            // 5, then 1 and 4, so two of the six are turning at a time.
            trucks[i]->input->steering = ((frame / 150 + int(i)) % 3 == 0) ? 0.6f : 0.f;
        }
        rt.Step(0.02);
        ++frame;
    }
    state.SetLabel("one frame = one 0.02 s physics step, six trucks");
}
BENCHMARK(BM_SixTrucksPhysicsStep)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_TruckTemplates(benchmark::State& state) {
    for (auto _ : state) {
        std::printf("\n  truck    mass  0-60 km/h  top km/h (30 s)\n");
        for (const auto& spec : content::TruckSpecs()) {
            eng::test::Runtime rt;
            content::RegisterScenes();
            content::Install();
            rt.runtime().LoadScene("TruckTest");
            rt.Step();
            // The scene's own truck is switched off so that only the measured one drives.
            if (auto* t = content::TruckTestTruck()) t->sceneObject().SetActive(false);
            auto* truck = Place("Trucks/car_" + std::to_string(spec.number), {0, 1.2f, -280});
            if (!truck) continue;
            rt.Steps(25);
            float zeroToSixty = -1, top = 0;
            for (int i = 0; i < 30 * 50; ++i) {
                truck->input->throttle = 1;
                rt.Step(0.02);
                // The step has already run, so i = 99 means 100 steps, or 2.00 s. A truck that
                // never reaches 60 keeps -1 in the table.
                if (zeroToSixty < 0 && truck->speed >= 60) zeroToSixty = float(i + 1) * 0.02f;
                top = std::max(top, truck->speed);
            }
            std::printf("  car_%-3d %5.0f  %8.2f s  %8.1f\n", spec.number, spec.mass, zeroToSixty, top);
        }
    }
}
BENCHMARK(BM_TruckTemplates)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
