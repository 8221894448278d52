// Time per frame of one fixed step (the frame itself is empty but for physics): microseconds per fixed step of the physics module in two typical loads on a 20,000-triangle ground.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

// A gently rolling grid of 100 x 100 cells, two triangles each.
void MakeGround() {
    auto mesh = std::make_shared<PhysicsMesh>();
    const int n = 100;
    const float cell = 4.f;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float px = (x - n / 2) * cell, pz = (z - n / 2) * cell;
            mesh->vertices.push_back({px, 0.3f * std::sin(px * 0.05f) * std::cos(pz * 0.05f), pz});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            uint32_t i = z * (n + 1) + x;
            mesh->triangles.insert(mesh->triangles.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
        }
    SceneObject* ground = SceneObject::Create("Ground");
    ground->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
}

void MakeCar(Vector3 at, float steer) {
    SceneObject* o = SceneObject::Create("Car");
    o->transform().SetPosition(at);
    SceneObject* shell = SceneObject::Create("Shell", &o->transform());
    shell->AddComponent<BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4.f));
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(1500);
    rb->SetDrag(0.3f);  // keeps them at a steady few metres per second, circling on the ground
    const Vector3 spots[4] = {{-0.8f, -0.3f, 1.3f}, {0.8f, -0.3f, 1.3f}, {-0.8f, -0.3f, -1.3f}, {0.8f, -0.3f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create("Wheel", &o->transform());
        w->transform().SetLocalPosition(spots[i]);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = 0.35f;
        wc->suspensionDistance = 0.2f;
        wc->motorTorque = i >= 2 ? 300.f : 0.f;
        wc->steerAngle = i < 2 ? steer : 0.f;
    }
}

void BM_SixCarsDriving(benchmark::State& state) {
    test::Runtime rt;
    MakeGround();
    for (int i = 0; i < 6; ++i) MakeCar(Vector3((i - 3) * 30.f, 1.f, 0), i % 2 ? 15.f : -15.f);
    rt.Steps(100);  // settled and under way
    for (auto _ : state) rt.Step();
}
BENCHMARK(BM_SixCarsDriving)->Unit(benchmark::kMicrosecond);

void BM_FortyBodiesResting(benchmark::State& state) {
    test::Runtime rt;
    MakeGround();
    for (int i = 0; i < 40; ++i) {
        SceneObject* o = SceneObject::Create("Crate");
        o->transform().SetPosition(Vector3((i % 8) * 3.f - 12, 0.8f, (i / 8) * 3.f - 6));
        o->AddComponent<BoxCollider>();
        o->AddComponent<Rigidbody>()->SetMass(20);
    }
    rt.Steps(200);  // landed, most asleep
    for (auto _ : state) rt.Step();
}
BENCHMARK(BM_FortyBodiesResting)->Unit(benchmark::kMicrosecond);

}  // namespace
