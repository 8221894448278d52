/*
 * Crashes a simulated car with hand-made collisions and checks when its explosion fires and what
 * it does to paint, wheels, engine and sound. The fixture builds the car inactive, fills in its
 * parts, then activates it and waits for a running engine, so the tests begin with something to
 * burn, stop and silence. Activating the "CarExplosion" child arms the explosion and deactivating
 * it disarms it. Tests deliver bumps by calling the car's collision handler directly, step the
 * runtime where time matters, and read `played`, which counts the OnPlay callbacks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "game/vehicle/CarExplosion.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_CarDamageAudio.hpp"
#include "game/vehicle/WheelVisual.hpp"
#include "tests/game/vehicle/CarFixture.hpp"

using namespace eng;

namespace {

// Gives every slot its own Material, so comparing a slot with `burnt` later shows that this very
// slot was replaced. The red tint is set both for the whole renderer and for slot 0, so the
// HasPropertyBlock check after the explosion starts from a renderer that really carries overrides.
MeshRenderer* Painted(const char* name, Transform& parent, int slots) {
    auto* o = SceneObject::Create(name, &parent);
    o->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>();
    auto* r = o->AddComponent<MeshRenderer>();
    std::vector<std::shared_ptr<Material>> paint;
    for (int i = 0; i < slots; ++i) paint.push_back(std::make_shared<Material>("Standard"));
    r->SetSharedMaterials(paint);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 0, 0, 1));
    r->SetPropertyBlock(block);
    r->SetPropertyBlock(block, 0);
    return r;
}

// With playOnAwake off, arming the explosion does not start the particles by itself, so isPlaying
// tells whether the explosion started them.
ParticleSystem* Fx(const char* name, Transform& parent) {
    auto* ps = SceneObject::Create(name, &parent)->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    return ps;
}

// A running car on the ground with its sounds, two body renderers (two slots and one) and one
// wheel model, and a disarmed "CarExplosion" child.
struct Explosion : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    CarExplosion* explosion = nullptr;
    std::shared_ptr<Material> burnt = std::make_shared<Material>("Standard");
    std::vector<Renderer*> renderers;
    int played = 0;

    void SetUp() override {
        vehicletest::Ground();
        // Passing false leaves the car inactive, so the clips, the keeper and the explosion child
        // are all in place before the creation steps run.
        car = vehicletest::MakeCar({0, 0.55f, 0}, false);
        car->engineClipOn = vehicletest::ToneClip("on");
        car->engineClipOff = vehicletest::ToneClip("off");
        car->engineClipIdle = vehicletest::ToneClip("idle");
        car->sceneObject().AddComponent<KVD_CarDamageAudio>();
        auto* keeper = car->sceneObject().AddComponent<CarVisualKeeper>();
        Transform& root = car->transform();
        for (auto* r : {Painted("Chassis", root, 2), Painted("Roof", root, 1)}) {
            keeper->mainRenderers.emplace_back(r);
            renderers.push_back(r);
        }
        auto* slot = SceneObject::Create("FL Slot", &root);
        keeper->wheelPositions.emplace_back(slot);
        auto* wheel = SceneObject::Create("Wheel_01", &slot->transform());
        auto* visual = wheel->AddComponent<WheelVisual>();
        visual->wheel = Painted("Rim", wheel->transform(), 1);
        visual->brake = Painted("Brake", wheel->transform(), 1);
        renderers.push_back(visual->wheel.Get());
        renderers.push_back(visual->brake.Get());

        auto* child = SceneObject::Create("CarExplosion", &root);
        // Deactivated before the component is added, and it stays so when the car root goes active
        // below; the explosion therefore starts out disarmed.
        child->SetActive(false);
        explosion = child->AddComponent<CarExplosion>();
        explosion->target = car;
        explosion->material = burnt;
        auto* sfx = child->AddComponent<AudioSource>();
        sfx->clip = vehicletest::ToneClip("boom");
        sfx->playOnAwake = false;
        explosion->sfx = sfx;
        explosion->explosionFXs.emplace_back(Fx("Fire", child->transform()));
        explosion->smokeFXs.emplace_back(Fx("Smoke", child->transform()));
        explosion->smokePlayDelayed = 0.5f;
        explosion->OnPlay = [this] { ++played; };

        car->sceneObject().SetActive(true);
        // The engine needs some steps to start. A fatal failure here in SetUp keeps the test body
        // from running on a car that never started.
        ASSERT_TRUE(rt.StepUntil([&] { return car->engineRunning; }, 3));
        rt.Steps(2);
        ASSERT_TRUE(car->engineSoundOn->isPlaying());
    }
    // Feeds the car a contact without needing a real crash. The speed is only 1, and the point
    // lies at local z = 2, the front face of the 4 m long shell. Velocity and normal are world
    // vectors, so they match a head-on hit as long as the car keeps its starting heading.
    void Bump() {
        Collision c;
        c.relativeVelocity = {0, 0, -1};
        ContactPoint p;
        p.point = car->transform().TransformPoint({0, 0, 2});
        p.normal = {0, 0, -1};
        c.contacts.push_back(p);
        car->OnCollisionEnter(c);
    }
};

TEST_F(Explosion, ArmedItGoesOffOnceOnAGentleBumpAndBurnsStopsAndSilencesTheCar) {
    Bump();
    EXPECT_EQ(played, 0) << "disarmed";
    explosion->sceneObject().SetActive(true);
    Bump();
    // A second bump right after the first must not fire again, hence the count of 1 below.
    Bump();
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(explosion->exploded);
    EXPECT_TRUE(explosion->explosionFXs[0]->isPlaying());
    EXPECT_FALSE(explosion->smokeFXs[0]->isPlaying()) << "smoke comes later";
    EXPECT_TRUE(explosion->sfx->isPlaying());

    // Slot counts in the order SetUp pushed the renderers: Chassis, Roof, Rim, Brake. Burning has
    // to fill the existing slots and keep their number, so Chassis still has two.
    const size_t slots[] = {2, 1, 1, 1};
    for (size_t i = 0; i < renderers.size(); ++i) {
        SCOPED_TRACE(renderers[i]->name());
        ASSERT_EQ(renderers[i]->sharedMaterials().size(), slots[i]);
        for (auto& m : renderers[i]->sharedMaterials()) EXPECT_EQ(m, burnt);
        EXPECT_FALSE(renderers[i]->HasPropertyBlock());
    }
    EXPECT_FALSE(car->engineRunning);
    for (auto* w : car->GetComponentsInChildren<KVD_WheelCollider>(true)) {
        EXPECT_FALSE(w->enabled());
        EXPECT_FALSE(w->wheelCollider->enabled());
    }

    // 30 steps of 0.02 s pass the 0.5 s smoke delay. The engine sounds are also checked after this
    // wait, not straight after the bump.
    rt.Steps(30);  // 0.6 s
    EXPECT_TRUE(explosion->smokeFXs[0]->isPlaying());
    EXPECT_FALSE(car->engineSoundOn->isPlaying());
    EXPECT_FALSE(car->engineSoundOff->isPlaying());
    EXPECT_FALSE(car->engineSoundIdle->isPlaying());
    for (auto* w : car->GetComponentsInChildren<eng::WheelCollider>(true)) EXPECT_FALSE(w->isGrounded());
    // Without its wheels the body settles onto the ground.
    rt.Steps(100);
    // The ground's top is at y = 0 and the shell is 0.5 high, so a body lying on it has its centre
    // near 0.25. The car started at 0.55, and 0.4 separates the two.
    EXPECT_LT(car->transform().position().y, 0.4f);
    EXPECT_EQ(played, 1);
}

// While a delay is running, a bump neither fires the explosion early nor adds a second one. The
// steps bracket the 0.5 s delay: 24 steps make 0.48 s, still nothing, and 26 make 0.52 s, fired.
TEST_F(Explosion, ADelayedExplosionIgnoresABumpDuringTheDelay) {
    explosion->sceneObject().SetActive(true);
    explosion->PlayDelayed(0.5f);
    rt.Steps(10);  // 0.2 s
    Bump();
    EXPECT_EQ(played, 0);
    rt.Steps(14);  // 0.48 s
    EXPECT_EQ(played, 0);
    rt.Steps(2);
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(car->engineRunning);
    // Once it has exploded, a new delay and a bump both do nothing; 30 steps are 0.6 s, long
    // enough for a second delay to have run out.
    explosion->PlayDelayed(0.5f);
    Bump();
    rt.Steps(30);
    EXPECT_EQ(played, 1);
}

// The car has one OnCollision callback, which the explosion shares while armed. The listener must
// be set before arming, so that there is something to pass calls on to and to hand back. One bump
// after disarming gives heard = 1, neither lost nor doubled; one bump after arming again raises
// both counters.
TEST_F(Explosion, DisarmingGivesTheCarItsCollisionCallbackBack) {
    int heard = 0;
    car->OnCollision = [&](const Collision&) { ++heard; };
    explosion->sceneObject().SetActive(true);
    explosion->sceneObject().SetActive(false);
    Bump();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(played, 0);
    explosion->sceneObject().SetActive(true);
    Bump();
    EXPECT_EQ(heard, 2) << "the earlier listener still hears it";
    EXPECT_EQ(played, 1);
}

}  // namespace
