/*
 * Checks small level props: a breakable obstacle, wind turbines, rotating decorations, a body
 * forced to sleep, and debris that destroys itself. Each test creates a test::Runtime first and
 * builds its scene objects in code. The collision is handed straight to the obstacle, while the
 * other behaviours that need time to pass are driven by stepping the runtime. The expected angles
 * and delays rest on a step of 0.02 s.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Renderer.hpp"
#include "game/modes/props/LevelProps.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

// A car's hit at the threshold speed leaves the obstacle standing; a faster one swaps it for its
// pieces and plays the sound; something that is no car never breaks it.
TEST(LevelProps, ABreakableShattersOnlyAboveItsThreshold) {
    struct {
        const char* what;
        const char* tag;
        float speed;
        bool breaks;
    } const cases[] = {{"at the threshold", "Vehicle", 25, false},
                       {"above it", "Vehicle", 25.5f, true},
                       {"not a car", "Untagged", 60, false}};
    for (const auto& c : cases) {
        test::Runtime rt;
        auto* obstacle = SceneObject::Create("Obstacle");
        auto* pieces = SceneObject::Create("Pieces");
        pieces->SetActive(false);
        auto* sound = pieces->AddComponent<AudioSource>();
        auto* breakable = obstacle->AddComponent<BreakableObstacle>();
        breakable->pieceContainer = pieces;
        auto* sfxObject = SceneObject::Create("Sfx");
        breakable->sfx = sfxObject->AddComponent<AudioSource>();
        // The source is given only clip.get(), so this local must stay in scope until isPlaying
        // has been read.
        auto clip = AudioClip::Create("Crash", 4410, 1, 44100);
        breakable->sfx->clip = clip.get();
        (void)sound;
        auto* car = SceneObject::Create("Car shell");
        car->tag = c.tag;
        Collision hit;
        hit.collider = car->AddComponent<BoxCollider>();
        hit.relativeVelocity = Vector3(0, 0, -c.speed);
        // No step runs between the hit and the checks, so the swap and the sound must happen
        // within this call.
        breakable->OnCollisionEnter(hit);
        EXPECT_EQ(obstacle->activeSelf(), !c.breaks) << c.what;
        EXPECT_EQ(pieces->activeSelf(), c.breaks) << c.what;
        EXPECT_EQ(breakable->sfx->isPlaying(), c.breaks) << c.what;
    }
}

struct Turbine {
    WindTurbine* turbine;
    Rigidbody* blade;
};
// Builds the turbine inactive and switches it on only once speed and bladeRigidbody are set, so
// nothing that runs on activation finds them unset. The blade is kinematic: its rotation comes
// from script, not from forces.
Turbine MakeTurbine(Vector3 at) {
    auto* o = SceneObject::Create("Turbine");
    o->SetActive(false);
    o->transform().SetPosition(at);
    auto* bladeObject = SceneObject::Create("Blade", &o->transform());
    auto* blade = bladeObject->AddComponent<Rigidbody>();
    blade->SetIsKinematic(true);
    bladeObject->AddComponent<BoxCollider>()->SetSize({0.4f, 8, 0.4f});
    auto* t = o->AddComponent<WindTurbine>();
    t->speed = 90;
    t->bladeRigidbody = blade;
    o->SetActive(true);
    return {t, blade};
}

// Turbines side by side start at their own angles and turn at one rate; under time scale 0 they and
// the rotating decorations stand still.
TEST(LevelProps, TurbinesAndRotatorsTurnAtTheirRateAndStopWithTheGame) {
    test::Runtime rt;
    // Seeded before the turbines are made, so random start angles repeat from run to run and the
    // difference checked below cannot fail by chance.
    Random::InitState(7);
    Turbine a = MakeTurbine({0, 0, 0}), b = MakeTurbine({10, 0, 0});
    EXPECT_GT(std::abs(a.turbine->startAngle - b.turbine->startAngle), 1.f);
    auto* deco = SceneObject::Create("Deco")->AddComponent<TransformRotate>();
    deco->speed = {0, 45, 0};
    auto* kunai = SceneObject::Create("Kunai")->AddComponent<KunaiRotation>();
    kunai->zSpeed = 180;
    // One step passes before the reference rotations are taken, which keeps any jump to the start
    // angle out of the measured turn.
    rt.Step();
    const Quaternion a0 = a.blade->rotation(), b0 = b.blade->rotation();
    const Quaternion deco0 = deco->transform().rotation(), kunai0 = kunai->transform().rotation();
    rt.Steps(10);
    // Ten steps are 0.2 s, so 90 degrees per second gives 18; likewise 45 gives 9 and 180 gives
    // 36.
    EXPECT_NEAR(Quat::Angle(a0, a.blade->rotation()), 18, 0.2f);
    EXPECT_NEAR(Quat::Angle(b0, b.blade->rotation()), 18, 0.2f);
    EXPECT_NEAR(Quat::Angle(deco0, deco->transform().rotation()), 9, 0.2f);
    EXPECT_NEAR(Quat::Angle(kunai0, kunai->transform().rotation()), 36, 0.2f);

    Time::SetTimeScale(0);
    const Quaternion a1 = a.blade->rotation(), deco1 = deco->transform().rotation(),
                     kunai1 = kunai->transform().rotation();
    rt.Steps(10);
    EXPECT_LT(Quat::Angle(a1, a.blade->rotation()), 0.01f);
    EXPECT_LT(Quat::Angle(deco1, deco->transform().rotation()), 0.01f);
    EXPECT_LT(Quat::Angle(kunai1, kunai->transform().rotation()), 0.01f);
    // The scale is set through a static call, not on rt, so it is put back here. The checks above
    // are EXPECTs, which let a failing test still reach this line.
    Time::SetTimeScale(1);
}

// Asleep for 21 physics steps whatever pushes it, then physics moves it.
TEST(LevelProps, ForcedSleepHoldsTheBodyFor21Steps) {
    test::Runtime rt;
    auto* o = SceneObject::Create("Crate");
    o->transform().SetPosition({0, 10, 0});
    auto* body = o->AddComponent<Rigidbody>();
    o->AddComponent<BoxCollider>();
    o->AddComponent<ForceRigidbodySleep>();

    for (int step = 1; step <= 21; ++step) {
        // Pushed anew before each step: a change of 50 would carry an awake body about 1 m along z
        // in 0.02 s, far beyond the tolerance below. Height is not checked.
        body->AddForce({0, 0, 50}, ForceMode::VelocityChange);
        rt.Step();
        EXPECT_TRUE(body->IsSleeping()) << step;
        EXPECT_NEAR(body->position().z, 0, 1e-4f) << step;
    }
    body->AddForce({0, 0, 50}, ForceMode::VelocityChange);
    rt.Step();
    EXPECT_GT(body->position().z, 0.5f);
}

// Debris goes a second after it starts; the editor command gathers the mesh renderers below.
TEST(LevelProps, DebrisGoesAfterItsDelay) {
    test::Runtime rt;
    auto* root = SceneObject::Create("Debris");
    root->SetActive(false);
    auto* a = SceneObject::Create("Piece A", &root->transform());
    a->AddComponent<MeshRenderer>();
    // Piece B hangs under Piece A, so the search has to go deeper than direct children; Empty has
    // no renderer and must not be counted, which leaves two targets.
    auto* b = SceneObject::Create("Piece B", &a->transform());
    b->AddComponent<MeshRenderer>();
    SceneObject::Create("Empty", &root->transform());
    auto* destroy = root->AddComponent<DestroyMultiObjectDelayed>();
    LogCapture log;
    destroy->AutoAssignChildTarget();
    EXPECT_EQ(destroy->targets.size(), 2u);
    EXPECT_TRUE(log.Contains("Complete assign targets"));
    // These references test false once their object is destroyed, which the raw pointers a and b
    // could not show.
    Ref<SceneObject> pieceA(a), pieceB(b);
    root->SetActive(true);
    // 45 steps are 0.9 s, just short of the delay; the ten after them reach 1.1 s, just past it.
    rt.Steps(45);
    EXPECT_TRUE(pieceA);
    EXPECT_TRUE(pieceB);
    rt.Steps(10);
    EXPECT_FALSE(pieceA);
    EXPECT_FALSE(pieceB);
}

}  // namespace
