// The physics step (0.02 s) of the game with four active ragdolls tumbling beside one car driving
// on a flat track, in microseconds per step; the goal is under 2000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

struct Thrown {
    SceneObject* model;
    RagdollController* ragdoll;
};

void BM_PhysicsStepFourRagdollsAndACar(benchmark::State& state) {
    test::Runtime rt;
    content::Install();
    auto* ground = SceneObject::Create("Track");
    ground->layer = GameLayers::Track;
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 4000});
    KVD_CarController* car = nullptr;
    if (SceneObject* tpl = Templates::Find("car_1")) {
        car = Instantiate(*tpl, Vector3(6, 0.6f, -1500), Quat::identity)->GetComponent<KVD_CarController>();
        if (car) content::FitWheels(*car, "Wheel_01");
    }
    std::vector<Thrown> ragdolls;
    const char* names[] = {"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"};
    for (int i = 0; i < 4; ++i) {
        SceneObject* tpl = Templates::Find(names[i]);
        if (!tpl) continue;
        SceneObject* model = Instantiate(*tpl, Vector3(-6.f + 3.f * i, 0, 0), Quat::identity);
        auto* config = model->GetComponent<TPSConfig>();
        if (!config || !config->ragdollPrefab.Get()) continue;
        auto* r = Instantiate(config->ragdollPrefab->sceneObject())->GetComponent<RagdollController>();
        r->targetRoot = &model->transform();
        r->targetAnimator = config->animator;
        r->Initiate();
        r->SetActive(false);
        ragdolls.push_back({model, r});
    }
    int step = 0;
    auto throwAll = [&] {
        for (size_t i = 0; i < ragdolls.size(); ++i) {
            ragdolls[i].model->transform().SetPosition({-6.f + 3.f * float(i), 3, 0});
            ragdolls[i].ragdoll->SetActive(true);
            ragdolls[i].ragdoll->ApplyVelocity({0, 2, 12});
        }
    };
    throwAll();
    for (auto _ : state) {
        if (car) car->gasInput = 1;
        rt.Step(0.02);
        // Thrown again every 2 s, so they are always in motion rather than asleep.
        if (++step % 100 == 0) throwAll();
    }
    state.counters["ragdolls"] = double(ragdolls.size());
    state.counters["car"] = car ? 1 : 0;
}
BENCHMARK(BM_PhysicsStepFourRagdollsAndACar)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
