// The physics step (0.02 s) of the game with active ragdolls beside one car driving on a flat track,
// in microseconds per step; the goal is under 2000. Four ragdolls tumbling, and ten piled at once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/characters/RagdollContent.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/RagdollController.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

struct Thrown {
    SceneObject* model;
    RagdollController* ragdoll;
};

const char* const kCharacters[] = {"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"};

// The track, car_1 under full gas on it, and `count` inactive ragdolls with their models.
struct World {
    KVD_CarController* car = nullptr;
    std::vector<Thrown> ragdolls;

    explicit World(int count) {
        content::Install();
        auto* ground = SceneObject::Create("Track");
        ground->layer = GameLayers::Track;
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 4000});
        if (SceneObject* tpl = Templates::Find("car_1")) {
            car = Instantiate(*tpl, Vector3(6, 0.6f, -1500), Quat::identity)->GetComponent<KVD_CarController>();
            if (car) content::FitWheels(*car, "Wheel_01");
        }
        for (int i = 0; i < count; ++i) {
            SceneObject* tpl = Templates::Find(kCharacters[i % 4]);
            if (!tpl) continue;
            SceneObject* model = Instantiate(*tpl, Vector3(0, 0, 0), Quat::identity);
            if (auto* r = content::SpawnRagdoll(*model)) ragdolls.push_back({model, r});
        }
    }
    void Step(test::Runtime& rt) {
        if (car) car->gasInput = 1;
        rt.Step(0.02);
    }
};

void BM_PhysicsStepFourRagdollsAndACar(benchmark::State& state) {
    test::Runtime rt;
    World world(4);
    int step = 0;
    auto throwAll = [&] {
        for (size_t i = 0; i < world.ragdolls.size(); ++i) {
            world.ragdolls[i].model->transform().SetPosition({-6.f + 3.f * float(i), 3, 0});
            world.ragdolls[i].ragdoll->SetActive(true);
            world.ragdolls[i].ragdoll->ApplyVelocity({0, 2, 12});
        }
    };
    throwAll();
    for (auto _ : state) {
        world.Step(rt);
        // Thrown again every 2 s, so they are always in motion rather than asleep.
        if (++step % 100 == 0) throwAll();
    }
    state.counters["ragdolls"] = double(world.ragdolls.size());
    state.counters["car"] = world.car ? 1 : 0;
}
BENCHMARK(BM_PhysicsStepFourRagdollsAndACar)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_PhysicsStepTenRagdollsPiledAndACar(benchmark::State& state) {
    test::Runtime rt;
    World world(10);
    int step = 0;
    // Stacked over one spot, so they fall on one another and lie in a heap.
    auto pile = [&] {
        for (size_t i = 0; i < world.ragdolls.size(); ++i) {
            float f = float(i);
            world.ragdolls[i].model->transform().SetPositionAndRotation(
                {0.25f * float(i % 3), 0.5f + 1.1f * f, 0.2f * float(i % 2)}, Quat::Euler(0, 37.f * f, 0));
            world.ragdolls[i].ragdoll->SetActive(true);
        }
    };
    pile();
    for (auto _ : state) {
        world.Step(rt);
        // Piled again every 3 s: the fall, the heap forming and the heap at rest all count.
        if (++step % 150 == 0) pile();
    }
    state.counters["ragdolls"] = double(world.ragdolls.size());
    state.counters["car"] = world.car ? 1 : 0;
}
BENCHMARK(BM_PhysicsStepTenRagdollsPiledAndACar)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace
