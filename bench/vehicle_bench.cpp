// The cars as numbers: per car template 0-100 km/h, top speed on the flat and stopping distance from
// 100 km/h (printed as a table, once); the cost of one hard hit (dent, sound, sparks); and the game's step of 6 cars driving the DriveTest track next
// to a bare-Bullet run of the same bodies and wheel rays on the same track triangles (the ratio is the
// figure; the goal is 1.5 at most).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "content/Content.hpp"
#include "content/vehicle/DriveTestScene.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Camera.hpp"
#include "game/foundation/config/NamedAsset.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

struct Figures {
    float zeroTo100 = -1;  // s; -1 when never reached
    float topSpeed = 0;    // km/h after 60 s of full gas
    float stopping = -1;   // m from 100 km/h with full brake
};

KVD_CarController* PlaceCar(const std::string& name, Vector3 at) {
    SceneObject* source = Templates::Find(name);
    if (!source) return nullptr;
    SceneObject* o = Instantiate(*source, at, Quat::identity);
    auto* car = o->GetComponent<KVD_CarController>();
    if (car) content::FitWheels(*car, "Wheel_01");
    return car;
}

Figures Measure(int number) {
    Figures f;
    test::Runtime rt;
    content::Install();
    // A flat asphalt field far longer than a minute at top speed.
    auto* ground = SceneObject::Create("Flat");
    ground->transform().SetPosition({0, -0.5f, 0});
    auto* box = ground->AddComponent<BoxCollider>();
    box->SetSize({200, 1, 20000});
    box->SetSharedMaterial(NamedAsset<PhysicMaterial>::Load("PhysicMaterial/Track"));
    KVD_CarController* car = PlaceCar("car_" + std::to_string(number), {0, 0.6f, -9500});
    if (!car) return f;
    auto frame = [&](float gas, float brake) {
        car->gasInput = gas;
        car->brakeInput = brake;
        rt.Step(1.0 / 60);
    };
    for (int i = 0; i < 90; ++i) frame(0, 0);  // the engine starts
    float t = 0;
    for (; t < 60; t += 1.f / 60) {
        frame(1, 0);
        if (f.zeroTo100 < 0 && car->speed >= 100) f.zeroTo100 = t;
    }
    f.topSpeed = car->speed;
    // Back down to 100 with the brake, then a full stop measured from there.
    while (car->speed > 100) frame(0, 1);
    Vector3 from = car->rigid->position();
    // Until the body stands (held still, the brake would shift it into reverse).
    for (int i = 0; i < 60 * 15 && glm::length(car->rigid->velocity()) > 0.3f; ++i) frame(0, 1);
    f.stopping = glm::length(car->rigid->position() - from);
    return f;
}

void BM_CarFigures(benchmark::State& state) {
    std::vector<Figures> all;
    for (auto _ : state) {
        all.clear();
        for (const auto& spec : content::CarModels()) all.push_back(Measure(spec.number));
    }
    std::printf("\n%-7s %7s %8s %9s %9s %10s\n", "car", "mass", "torque", "0-100 s", "top km/h", "stop 100 m");
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& s = content::CarModels()[i];
        std::printf("car_%-3d %7.0f %8.0f %9.2f %9.1f %10.1f   (maxspeed %.0f)\n", s.number, s.mass, s.engineTorque,
                    all[i].zeroTo100, all[i].topSpeed, all[i].stopping, s.maxspeed);
    }
    const auto& nine = all.size() > 8 ? all[8] : Figures{};
    state.counters["car9_0_100_s"] = nine.zeroTo100;
    state.counters["car9_top_kmh"] = nine.topSpeed;
    state.counters["car9_stop_m"] = nine.stopping;
}
BENCHMARK(BM_CarFigures)->Iterations(1)->Unit(benchmark::kSecond);

// ---------------------------------------------------------------- a hard hit

// One 12 m/s head-on hit on a car_9: crash sound, sparks and the bending of every body mesh of the
// car at the contact. Each round takes a fresh rest shape, so every hit bends the same amount.
void BM_CarCrashHit(benchmark::State& state) {
    test::Runtime rt;
    content::Install();
    KVD_CarController* car = PlaceCar("car_9", {0, 0.6f, 0});
    if (!car) {
        state.SkipWithError("no car_9");
        return;
    }
    car->sceneObject().SetActive(true);
    Prefs::SetInt("Haptic", 0);  // the stand-in logs every pulse
    rt.Step(1.0 / 60);
    Collision hit;
    hit.relativeVelocity = {0, 0, -12};
    ContactPoint p;
    p.point = car->transform().TransformPoint({0, 0.1f, 2.1f});
    p.normal = {0, 0, -1};
    hit.contacts.push_back(p);
    size_t vertices = 0;
    for (auto& f : car->deformableMeshFilters)
        if (auto* filter = f.Get()) vertices += filter->mesh()->vertices().size();
    for (auto _ : state) {
        car->OnCollisionEnter(hit);
        state.PauseTiming();
        for (size_t i = 0; i < car->deformableMeshFilters.size(); ++i)
            if (auto* filter = car->deformableMeshFilters[i].Get()) filter->mesh()->SetVertices(car->originalMeshData[i]);
        rt.Step(1.0 / 60);  // the crash source and the spark routine run their frame
        state.ResumeTiming();
    }
    state.counters["vertices"] = float(vertices);
}
BENCHMARK(BM_CarCrashHit)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- 6 cars against bare Bullet

constexpr int kCars = 6;
constexpr int kWarmFrames = 120;

// The game: six cars on the DriveTest track, following its path at full gas (held near 90 km/h).
struct GameRun {
    test::Runtime rt;
    std::vector<KVD_CarController*> cars;
    GameRun() {
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene("DriveTest");
        rt.Step(1.0 / 60);
        if (auto* d = FindFirstObjectOfType<content::KeyboardCarDriver>()) d->SetEnabled(false);
        // The step is what is compared: no camera draws (culling the track's renderers would dominate).
        if (auto* camera = FindFirstObjectOfType<Camera>()) camera->sceneObject().SetActive(false);
        const auto& start = content::DriveTestPlaces().pieceStart[content::DriveTestLayout::Approach];
        std::vector<FollowPoint> points;
        if (auto* first = content::DriveTestCar()) {
            points = first->points;
            cars.push_back(first);
        }
        for (int i = (int)cars.size(); i < kCars; ++i)
            if (auto* car = PlaceCar("car_" + std::to_string(9 + i), start.position)) cars.push_back(car);
        for (int i = 0; i < (int)cars.size(); ++i) {
            auto* car = cars[size_t(i)];
            Vector3 at = start.position + start.rotation * Vector3(float(i % 2) * 5 - 2.5f, 0.6f, 5.f + 9.f * float(i));
            car->rigid->SetPosition(at);
            car->rigid->SetRotation(start.rotation);
            car->points = points;
            car->isFollowingPath = true;
            car->FindClosestPoint();
        }
        for (int i = 0; i < kWarmFrames; ++i) Frame();
    }
    void Frame() {
        for (auto* car : cars) car->gasInput = car->speed < 90 ? 1.f : 0.f;
        rt.Step(1.0 / 60);
    }
};

void BM_GameStepSixCars(benchmark::State& state) {
    GameRun run;
    for (auto _ : state) run.Frame();
    state.counters["cars"] = float(run.cars.size());
}
BENCHMARK(BM_GameStepSixCars)->Unit(benchmark::kMicrosecond);

// The closest hit of a ray that passes its own car's chassis, as the game's wheel rays do.
struct OthersRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    OthersRay(const btVector3& from, const btVector3& to, const btCollisionObject* own)
        : ClosestRayResultCallback(from, to), self(own) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
    }
};

// Bare Bullet: the same six bodies (mass, box, inertia) on the same track triangles, four wheel rays
// each per step (past their own chassis) with a spring push, stepped at the same 50 Hz.
struct BareRun {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    std::unique_ptr<btRigidBody> track;
    btBoxShape grass{btVector3(1500, 0.5f, 1500)};
    std::unique_ptr<btRigidBody> ground;
    btBoxShape chassis{btVector3(0.9f, 0.28f, 2.15f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    int frame = 0;

    BareRun() {
        world.setGravity(btVector3(0, -9.8f, 0));
        world.getSolverInfo().m_numIterations = 20;
        // The track's triangles, taken from the scene the game run uses.
        test::Runtime rt;
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene("DriveTest");
        rt.Step(1.0 / 60);
        for (auto* mc : FindObjectsOfType<MeshCollider>()) {
            const auto& mesh = mc->sharedMesh();
            if (!mesh) continue;
            const Transform& t = mc->transform();
            for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
                Vector3 a = t.TransformPoint(mesh->vertices[mesh->triangles[i]]);
                Vector3 b = t.TransformPoint(mesh->vertices[mesh->triangles[i + 1]]);
                Vector3 c = t.TransformPoint(mesh->vertices[mesh->triangles[i + 2]]);
                triangles.addTriangle({a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z});
            }
        }
        if (triangles.getNumTriangles() > 0) {
            trackShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
            track = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, trackShape.get()));
            world.addRigidBody(track.get());
        }
        btTransform g;
        g.setIdentity();
        g.setOrigin(btVector3(0, -0.52f, 0));
        ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &grass));
        ground->setWorldTransform(g);
        world.addRigidBody(ground.get());
        const auto& start = content::DriveTestPlaces().pieceStart[content::DriveTestLayout::Approach];
        btVector3 inertia;
        chassis.calculateLocalInertia(1300, inertia);
        for (int i = 0; i < kCars; ++i) {
            Vector3 at = start.position + start.rotation * Vector3(float(i % 2) * 5 - 2.5f, 0.6f, 5.f + 9.f * float(i));
            btTransform pose(btQuaternion(start.rotation.x, start.rotation.y, start.rotation.z, start.rotation.w),
                             btVector3(at.x, at.y, at.z));
            states.push_back(std::make_unique<btDefaultMotionState>(pose));
            bodies.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1300, states.back().get(), &chassis, inertia)));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
        }
        for (int i = 0; i < kWarmFrames; ++i) Frame();
    }
    void Step() {
        const btVector3 corners[4] = {{-0.84f, -0.1f, 1.37f}, {0.84f, -0.1f, 1.37f}, {-0.84f, -0.1f, -1.37f}, {0.84f, -0.1f, -1.37f}};
        for (auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            btVector3 down = t.getBasis() * btVector3(0, -1, 0);
            for (const auto& c : corners) {
                btVector3 from = t * c;
                btVector3 to = from + down * (0.15f + 0.34f);
                OthersRay hit(from, to, b.get());
                world.rayTest(from, to, hit);
                if (!hit.hasHit()) continue;
                float compression = (1 - hit.m_closestHitFraction) * 0.49f;
                btVector3 v = b->getVelocityInLocalPoint(hit.m_hitPointWorld - b->getCenterOfMassPosition());
                float push = 35000 * compression - 4500 * v.dot(-down);
                btVector3 forward = t.getBasis() * btVector3(0, 0, 1);
                b->applyForce(-down * std::max(0.f, push) + forward * 2000, hit.m_hitPointWorld - b->getCenterOfMassPosition());
            }
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    // The same frame pacing as the game: 60 frames per second over 50 Hz steps.
    void Frame() {
        ++frame;
        int steps = (frame * 50) / 60 - ((frame - 1) * 50) / 60;
        for (int i = 0; i < steps; ++i) Step();
    }
};

void BM_BareBulletSixCars(benchmark::State& state) {
    BareRun run;
    for (auto _ : state) run.Frame();
    state.counters["triangles"] = float(run.triangles.getNumTriangles());
}
BENCHMARK(BM_BareBulletSixCars)->Unit(benchmark::kMicrosecond);

// Both runs timed in turns in one process, so the machine's load hits them alike.
void BM_GameOverBareRatio(benchmark::State& state) {
    GameRun game;
    BareRun bare;
    using Clock = std::chrono::steady_clock;
    double gameTime = 0, bareTime = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        for (int i = 0; i < 60; ++i) game.Frame();
        auto b = Clock::now();
        for (int i = 0; i < 60; ++i) bare.Frame();
        auto c = Clock::now();
        gameTime += std::chrono::duration<double>(b - a).count();
        bareTime += std::chrono::duration<double>(c - b).count();
    }
    state.counters["ratio"] = bareTime > 0 ? gameTime / bareTime : 0;
    state.counters["game_us_per_frame"] = gameTime / double(state.iterations()) / 60 * 1e6;
    state.counters["bare_us_per_frame"] = bareTime / double(state.iterations()) / 60 * 1e6;
}
BENCHMARK(BM_GameOverBareRatio)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
