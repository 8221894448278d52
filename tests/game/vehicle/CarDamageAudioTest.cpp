/*
 * Covers what a crash does to a car and how its engine sounds follow the revs. The Damage tests
 * hand made-up collisions to OnCollisionEnter and then look at the sound, sparks, haptic pulse and
 * bent vertices. The UpsideDown tests feed the righting timer fixed time steps, and the last test
 * drives a real car through a gear change. Settings, preferences and the haptics counter are
 * shared by the whole process, which is why they are set in SetUp or put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "game/vehicle/KVD_CarDamageAudio.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "sdk/haptics/Haptics.hpp"
#include "tests/game/vehicle/CarFixture.hpp"

using namespace eng;

namespace {

// Takes a path with slashes for nested children and gives null when nothing is there, which the
// tests use to tell that a sound was not made.
Transform* Child(Transform& root, const char* path) { return root.Find(path); }

// A car with sounds and damage, and a front panel whose vertices sit at the contact point, 0.25 m
// and 0.6 m behind it (z in the panel's space), sharing one template mesh.
struct Damage : ::testing::Test {
    test::Runtime rt;
    std::shared_ptr<Mesh> templateMesh = std::make_shared<Mesh>();

    void SetUp() override {
        templateMesh->SetVertices({{0, 0, 0}, {0, 0, -0.25f}, {0, 0, -0.6f}});
        auto& s = KVD_Settings::Instance();
        s.crashClips = {vehicletest::ToneClip("test_crash")};
        // The pulse count is static, so pulses from an earlier test would otherwise be counted
        // here.
        sdk::haptics::Haptics::ResetForTests();
        Prefs::SetInt("Haptic", 1);
    }
    KVD_CarController* Car(Vector3 at = {0, 0.55f, 0}) {
        // The car is built inactive and gets its damage component and panel before SetActive,
        // because the set-up that runs then needs the list of deformable meshes complete.
        KVD_CarController* car = vehicletest::MakeCar(at, false);
        car->runEngineAtAwake = false;
        car->sceneObject().AddComponent<KVD_CarDamageAudio>();
        auto* panel = SceneObject::Create("Panel", &car->transform());
        // Puts the panel's first vertex at (0, 0, 2) in the car's space, the default contact point
        // of Hit.
        panel->transform().SetLocalPosition({0, 0, 2});
        auto* filter = panel->AddComponent<MeshFilter>();
        filter->sharedMesh = templateMesh;
        car->meshDeformable = true;
        car->deformableMeshFilters.emplace_back(filter);
        car->sceneObject().SetActive(true);
        rt.Step(0.02);  // the set-up before the first frame
        return car;
    }
    // Makes a collision with one contact. The point is given in the car's space and converted to
    // world space; the velocity and the normal are passed on as they are.
    static Collision Hit(KVD_CarController& car, Vector3 velocity, Vector3 normal, Vector3 local = {0, 0, 2}) {
        Collision c;
        c.relativeVelocity = velocity;
        ContactPoint p;
        p.point = car.transform().TransformPoint(local);
        p.normal = normal;
        c.contacts.push_back(p);
        return c;
    }
    // Measures how far a vertex has moved from the position saved in originalMeshData, reading the
    // filter's own mesh and not the shared template.
    static float Dent(KVD_CarController& car, int vertex) {
        auto* filter = car.deformableMeshFilters[0].Get();
        const auto& rest = car.originalMeshData[0];
        return Vec3::Magnitude(filter->mesh()->vertices()[size_t(vertex)] - rest[size_t(vertex)]);
    }
};

TEST_F(Damage, CollisionsByRelativeSpeed) {
    struct Case {
        const char* what;
        float speed;
        Vector3 normal;
        bool sound;
        float dentAtContact, dentAt25cm;
    };
    // The expected dents fit 0.02 m for each m/s, halved 0.25 m away. 12 m/s gives 0.24 and 0.12;
    // 40 m/s gives 0.8, capped to 0.5, and 0.4, which is under the cap. The roof hit is loud
    // enough for sound and sparks but bends nothing.
    const Case cases[] = {
        {"4 m/s: callback only", 4, {0, 0, -1}, false, 0, 0},
        {"12 m/s head-on", 12, {0, 0, -1}, true, 0.24f, 0.12f},
        {"40 m/s head-on: capped", 40, {0, 0, -1}, true, 0.5f, 0.4f},
        {"12 m/s onto the roof", 12, {0, -1, 0}, true, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        KVD_CarController* car = Car();
        int heard = 0;
        car->OnCollision = [&](const Collision&) { ++heard; };
        // A downward normal goes with an upward relative velocity, so in each row the hit runs
        // straight along the normal, with no sideways part.
        Vector3 direction = k.normal.y < 0 ? Vector3(0, 1, 0) : Vector3(0, 0, -1);
        car->OnCollisionEnter(Hit(*car, direction * k.speed, k.normal));
        EXPECT_EQ(heard, 1);
        Transform* crash = Child(car->transform(), "All Audio Sources/Crash Sound AudioSource");
        EXPECT_EQ(crash != nullptr, k.sound);
        if (crash) {
            EXPECT_TRUE(crash->sceneObject().GetComponent<AudioSource>()->isPlaying());
        }
        EXPECT_EQ(car->allContactParticles->activeSelf(), k.sound);
        EXPECT_NEAR(Dent(*car, 0), k.dentAtContact, 0.0025f);
        EXPECT_NEAR(Dent(*car, 1), k.dentAt25cm, 0.0025f);
        // This vertex is 0.6 m from the contact, out of reach even of the fastest hit.
        EXPECT_EQ(Dent(*car, 2), 0.f);
        // The cars of all rows stand at the same place in one runtime, so this one is taken out
        // before the next is made.
        car->sceneObject().SetActive(false);
    }
    // The template mesh is never bent.
    EXPECT_EQ(templateMesh->vertices()[0], Vector3(0, 0, 0));
}

TEST_F(Damage, SparksLastOneAndAHalfSecondsAndThePulseIsForThePlayerWithHapticsOn) {
    KVD_CarController* car = Car();
    car->OnCollisionEnter(Hit(*car, {0, 0, -12}, {0, 0, -1}));
    EXPECT_EQ(sdk::haptics::Haptics::pulseCount(), 1);
    rt.Steps(70, 0.02);  // 1.4 s
    EXPECT_TRUE(car->allContactParticles->activeSelf());
    // The total is now 1.6 s, past the one and a half seconds.
    rt.Steps(10, 0.02);
    EXPECT_FALSE(car->allContactParticles->activeSelf());

    // The two conditions are broken one at a time: first a player with haptics off, then an AI car
    // with haptics on. The count stays at the 1 from the first hit.
    Prefs::SetInt("Haptic", 0);
    car->OnCollisionEnter(Hit(*car, {0, 0, -12}, {0, 0, -1}));
    Prefs::SetInt("Haptic", 1);
    car->isAI = true;
    car->OnCollisionEnter(Hit(*car, {0, 0, -12}, {0, 0, -1}));
    EXPECT_EQ(sdk::haptics::Haptics::pulseCount(), 1);
}

TEST_F(Damage, WithOneSparkASecondHitWhileItStillPlaysShowsNoNewSpark) {
    SceneObject* spark = Templates::Create("Test Spark");
    auto* burst = spark->AddComponent<ParticleSystem>();
    // A short burst that does not loop, so the particle system stops by itself and can be used
    // again within the test.
    burst->main.loop = false;
    burst->main.duration = 0.5f;
    burst->main.startLifetime = 0.2f;
    burst->main.playOnAwake = false;
    burst->emission.bursts = {{0, 10}};
    // The setting is read while the car is being set up, and it is shared, so it is cleared right
    // after to leave other tests without this spark.
    KVD_Settings::Instance().contactSparkVFX = spark;
    KVD_CarController* car = Car();
    KVD_Settings::Instance().contactSparkVFX = {};
    ASSERT_EQ(car->contactSparkeList.size(), 1u);
    ParticleSystem* ps = car->contactSparkeList[0].Get();
    EXPECT_FALSE(ps->emission.enabled) << "pre-made sparks wait with their emission off";

    // Compares in the car's space, so the car may settle or roll between the hits without changing
    // the result.
    auto at = [&] { return car->transform().InverseTransformPoint(ps->transform().position()); };
    car->OnCollisionEnter(Hit(*car, {0, 0, -12}, {0, 0, -1}));
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->emission.enabled);
    EXPECT_LT(Vec3::Distance(at(), {0, 0, 2}), 1e-4f);
    rt.Steps(5);
    car->OnCollisionEnter(Hit(*car, {0, 0, -12}, {0, 0, -1}, {0.5f, 0, 2}));
    EXPECT_LT(Vec3::Distance(at(), {0, 0, 2}), 1e-4f) << "still playing: not moved";
    // Long enough for the 0.5 s burst and the 0.2 s life of its particles to end, which makes the
    // spark free for the next hit.
    rt.Steps(40);
    ASSERT_FALSE(ps->isPlaying());
    car->OnCollisionEnter(Hit(*car, {0, 0, -12}, {0, 0, -1}, {0.5f, 0, 2}));
    EXPECT_LT(Vec3::Distance(at(), {0.5f, 0, 2}), 1e-4f);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Damage, TwoCarsOfOneTemplateDentApart) {
    KVD_CarController* a = Car({0, 0.55f, 0});
    KVD_CarController* b = Car({10, 0.55f, 0});
    a->OnCollisionEnter(Hit(*a, {0, 0, -12}, {0, 0, -1}));
    EXPECT_NEAR(Dent(*a, 0), 0.24f, 0.0025f);
    // Both filters point to the same shared mesh, so this holds just because each car bends a copy
    // of its own.
    EXPECT_EQ(Dent(*b, 0), 0.f);
    EXPECT_EQ(templateMesh->vertices()[0], Vector3(0, 0, 0));
}

// The reset is driven frame by frame on a car that is not simulated.
struct UpsideDown : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    void SetUp() override {
        car = vehicletest::MakeCar({5, 1, 5}, false);
        // The count needs a running engine and a slow car; the test of short leans changes one of
        // these at a time.
        car->engineRunning = true;
        car->speed = 5;
    }
    // Holds the car at a roll with a heading of 30 degrees and calls the reset once for each 0.1
    // s, so 2.9 s are 29 calls. Rounding keeps the division from dropping the last one.
    void Lean(float seconds, float roll) {
        car->transform().SetRotation(Quat::Euler(0, 30, roll));
        for (int i = 0; i < int(std::lround(seconds / 0.1f)); ++i) KVD_CarDamageAudio::UpsideDownReset(*car, 0.1f);
    }
};

TEST_F(UpsideDown, ThreeSecondsOnItsSideOrRoofPutItBackUprightThreeMetresHigher) {
    for (float roll : {90.f, 180.f, 270.f}) {
        SCOPED_TRACE(roll);
        car->transform().SetPosition({5, 1, 5});
        Lean(2.9f, roll);
        EXPECT_EQ(car->transform().position().y, 1.f) << "not past 3 s yet";
        // Brings the total to 3.1 s. The limit is not tested at exactly 3 s, where the sum of many
        // 0.1 steps may fall on either side.
        Lean(0.2f, roll);
        EXPECT_NEAR(car->transform().position().y, 4.f, 1e-4f);
        EXPECT_NEAR(car->transform().up().y, 1, 1e-4f);
        // At a roll of 180 the heading is not compared, as a half-turn roll can also be written as
        // half turns about the other two axes, which gives another heading angle for the same
        // pose.
        if (roll != 180) {
            EXPECT_NEAR(car->transform().eulerAngles().y, 30, 0.01f);
        }
        // The timer has to start from zero again, or the next roll in the loop would be righted
        // too early.
        EXPECT_EQ(car->resetTime, 0);
    }
}

TEST_F(UpsideDown, ShortLeansWithARecoveryBetweenThemDoNotAddUp) {
    Lean(2, 90);
    // A single upright call of 0.1 s clears the count. Without it the two leans would make 4 s and
    // lift the car.
    Lean(0.1f, 0);
    Lean(2, 90);
    EXPECT_EQ(car->transform().position().y, 1.f);
    // Too fast, or the engine off: no count either.
    car->speed = 12;
    Lean(4, 90);
    car->speed = 5;
    car->engineRunning = false;
    Lean(4, 90);
    EXPECT_EQ(car->transform().position().y, 1.f);
}

// The engine loops read back headless from the sources.
TEST(CarSound, EngineLoopsFollowTheRevsDropAtTheUpShiftAndFallSilentAfterKillEngine) {
    test::Runtime rt;
    vehicletest::Ground();
    KVD_CarController* car = vehicletest::MakeCar({0, 0.55f, 0}, false);
    // The clips are assigned while the car is still inactive, before the sound component is added
    // and woken.
    car->engineClipOn = vehicletest::ToneClip("on");
    car->engineClipOff = vehicletest::ToneClip("off");
    car->engineClipIdle = vehicletest::ToneClip("idle");
    car->sceneObject().AddComponent<KVD_CarDamageAudio>();
    car->sceneObject().SetActive(true);
    for (const char* name : {"Engine Sound On AudioSource", "Engine Sound Off AudioSource",
                             "Engine Sound Idle AudioSource", "Wind Sound AudioSource", "Brake Sound AudioSource",
                             "Reverse Sound AudioSource"})
        EXPECT_NE(Child(car->transform(), (std::string("All Audio Sources/") + name).c_str()), nullptr) << name;
    rt.StepUntil([&] { return car->engineRunning; }, 3);
    rt.Step(0.02);  // the wheels' next step starts the loops again
    AudioSource* on = car->engineSoundOn.Get();
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->isPlaying());
    // Full gas: the pitch rises through first gear and drops when second comes in.
    const float start = on->pitch;
    float peak = 0;
    // Ends at the first up-shift, or after 500 steps, 10 s, if none comes; the assertion after the
    // loop catches that case.
    for (int i = 0; i < 500 && car->currentGear == 0; ++i) {
        car->gasInput = 1;
        rt.Step(0.02);
        // Asks for the gear again after the step, so the pitch of the frame in which second gear
        // arrives does not enter the peak.
        if (car->currentGear == 0) peak = std::max(peak, on->pitch);
    }
    ASSERT_EQ(car->currentGear, 1);
    EXPECT_GT(peak, start + 0.2f);
    float lowest = peak;
    // Keeps the lowest pitch over the next half second, because the revs need some frames to fall
    // and then climb again under full gas.
    for (int i = 0; i < 25; ++i) {
        car->gasInput = 1;
        rt.Step(0.02);
        lowest = std::min(lowest, on->pitch);
    }
    EXPECT_LT(lowest, peak - 0.05f);
    EXPECT_NEAR(on->volume, car->maxEngineSoundVolume, 1e-4f);
    car->KillEngine();
    // A few frames pass before the check, as the loops are stopped while the car is stepped and
    // not necessarily inside KillEngine.
    rt.Steps(5, 0.02);
    EXPECT_FALSE(car->engineSoundOn->isPlaying());
    EXPECT_FALSE(car->engineSoundOff->isPlaying());
    EXPECT_FALSE(car->engineSoundIdle->isPlaying());
}

}  // namespace
