/*
 * Drops or drives floating cars, and one ragdoll muscle, through checkpoint and fallout volumes
 * and counts the callbacks that result. Results arrive by three routes: callbacks set on the
 * volume, callbacks set on the car or ragdoll, and the global lose event. The cars carry two
 * colliders, so the volumes meet one car more than once and the counts show whether it's handled
 * as a single visit. Callbacks are bound before the steps that bring the body to the volume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "game/character/MuscleCollsionCallback.hpp"
#include "game/character/RagdollController.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/modes/triggers/FalloutPlane.hpp"
#include "tests/game/modes/triggers/TriggerFixture.hpp"

using namespace eng;
using namespace triggertest;

namespace {

// A play mode that records the checkpoints AI cars cross.
class FakeTrack : public Behaviour, public ITrackGamePlayQueries {
public:
    // The list keeps repeats, so a car with two colliders may add the same gate twice; the test
    // reads only the first entry.
    std::vector<Behaviour*> aiCheckPoints;
    void SetCarAICheckpoint(KVD_CarController&, Behaviour* checkPoint) override { aiCheckPoints.push_back(checkPoint); }
};

// Each call makes a separate material and sets it as the shared one, which lets a test hold the
// original and see whether a fade touches it.
MeshRenderer* Tinted(const char* name, Transform& parent, Color color) {
    auto* r = SceneObject::Create(name, &parent)->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>("Unlit/Transparent");
    material->SetColor(color);
    r->SetSharedMaterial(material);
    return r;
}

// The player's car flashes the gate away (white with its alpha, then transparent black), switches
// it off and reports itself once, even with several colliders; an AI car only notes the gate.
TEST_F(TriggerTest, CheckPointFlashesAndReportsThePlayerOnce) {
    auto* gate = SceneObject::Create("Gate");
    // The gate stays inactive until its collider and both renderers are in place, because the
    // checkpoint has taken ringColor from the ring's material by the time activation returns.
    gate->SetActive(false);
    gate->transform().SetPosition({0, 0, 10});
    auto* box = gate->AddComponent<BoxCollider>();
    box->SetSize({12, 4, 1});
    box->SetIsTrigger(true);
    auto* checkPoint = gate->AddComponent<CarVolumeCheckPoint>();
    checkPoint->ringRenderer = Tinted("Ring", gate->transform(), Color(1, 0.5f, 0, 0.6f));
    checkPoint->signRenderer = Tinted("Sign", gate->transform(), Color(0, 1, 0, 1));
    // Taken before activation, so this is the original material and not the one later found in
    // ringMaterial.
    const auto sharedRing = checkPoint->ringRenderer->sharedMaterials()[0];
    gate->SetActive(true);
    EXPECT_EQ(checkPoint->ringColor, Color(1, 0.5f, 0, 0.6f));

    auto* track = SceneObject::Create("Track")->AddComponent<FakeTrack>();
    KVD_CarController* ai = Car("AI", {-3, 0, 0}, {0, 0, 20}, {1.5f, -1.5f});
    ai->isAI = true;
    ai->trackGameplay = track;
    std::vector<KVD_CarController*> reported;
    checkPoint->OnActivated = [&](CarVolumeCheckPoint& cp, KVD_CarController& car) {
        EXPECT_EQ(&cp, checkPoint);
        reported.push_back(&car);
    };
    // At z 14 the rear collider's back edge is at 14 - 1.5 - 0.75 = 11.75, beyond the gate's far
    // face at 10.5, so the whole AI car has passed and the gate must still be armed for the
    // player.
    rt.StepUntil([&] { return ai->transform().position().z > 14; }, 2);
    EXPECT_FALSE(checkPoint->isTriggered);
    EXPECT_TRUE(reported.empty());
    ASSERT_FALSE(track->aiCheckPoints.empty());
    EXPECT_EQ(track->aiCheckPoints.front(), checkPoint);

    KVD_CarController* player = Car("Player", {3, 0, 0}, {0, 0, 20}, {1.5f, -1.5f});
    float whitest = 0;
    for (int i = 0; i < 40; ++i) {
        rt.Step();
        const Color c = checkPoint->ringMaterial->color();
        // Only samples with alpha still at 0.6 count, since the second half of the flash lowers
        // alpha too. The smallest channel is used because white needs all three: the starting
        // orange has blue 0 and so scores 0.
        if (std::abs(c.a - 0.6f) < 1e-3f) whitest = std::max(whitest, std::min({c.r, c.g, c.b}));
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], player);
    EXPECT_TRUE(checkPoint->isTriggered);
    EXPECT_FALSE(box->enabled());
    EXPECT_GT(whitest, 0.95f) << "the ring turns white, its alpha kept";
    EXPECT_EQ(checkPoint->ringMaterial->color(), Color(0, 0, 0, 0));
    EXPECT_EQ(checkPoint->signMaterial->color(), Color(0, 0, 0, 0));
    EXPECT_EQ(sharedRing->color(), Color(1, 0.5f, 0, 0.6f)) << "only the gate's own material fades";

    // ResetState must undo all that the flash changed: the flag, the collider and both colours,
    // each back to its own starting value.
    checkPoint->ResetState();
    EXPECT_FALSE(checkPoint->isTriggered);
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(checkPoint->ringMaterial->color(), Color(1, 0.5f, 0, 0.6f));
    EXPECT_EQ(checkPoint->signMaterial->color(), Color(0, 1, 0, 1));
}

struct FalloutCase {
    const char* name;
    bool ai, boundEngineDead;
    // Expected counts for the whole fall; engineDead can only rise in cases that bind the car's
    // callback.
    int engineDead, loses, carTriggers;
    bool respawned;
};

const char* const kFalloutNames[] = {"AICarRespawns", "PlayerDies", "PlayerLosesByThePlane"};

class Fallout : public TriggerTest, public ::testing::WithParamInterface<FalloutCase> {};

// A car dropping onto the plane with two colliders falls out once: an AI car respawns, the
// player's car dies, and the lose is raised by the plane only while nothing handles the death.
TEST_P(Fallout, CarFallsOutOnce) {
    const FalloutCase c = GetParam();
    auto* plane = Volume<FalloutPlane>({0, -10, 0}, {60, 1, 60});
    int carTriggers = 0, loses = 0, engineDead = 0;
    plane->OnCarTrigger = [&](KVD_CarController&) { ++carTriggers; };
    TrackLevelGlobalEvent::OnLose.Add([&] { ++loses; });
    KVD_CarController* car = Car("Car", {0, 0, 0}, {0, -15, 0}, {1.5f, -1.5f});
    car->isAI = c.ai;
    // Left unbound, the death has no handler and the plane must raise the lose itself, which is
    // why the last case expects one lose and no engineDead.
    if (c.boundEngineDead) car->OnEngineDead = [&] { ++engineDead; };
    // A respawned AI car turns kinematic and may never get below -14, so either condition ends the
    // wait. At -14 the car's top is at -13.5, clear of the plane's underside at -10.5.
    rt.StepUntil([&] { return car->transform().position().y < -14 || car->rigid->isKinematic(); }, 2);
    // The extra steps give a second report time to show up in the counters.
    rt.Steps(3);
    EXPECT_EQ(engineDead, c.engineDead) << c.name;
    EXPECT_EQ(loses, c.loses) << c.name;
    EXPECT_EQ(carTriggers, c.carTriggers) << c.name;
    EXPECT_EQ(car->rigid->isKinematic(), c.respawned) << c.name;
}

INSTANTIATE_TEST_SUITE_P(LevelTriggers, Fallout,
                         ::testing::Values(FalloutCase{"AI car", true, true, 0, 0, 0, true},
                                           FalloutCase{"player, death handled", false, true, 1, 0, 1, false},
                                           FalloutCase{"player, death unhandled", false, false, 0, 1, 1, false}),
                         [](const auto& info) { return std::string(kFalloutNames[info.index]); });

// Only the ragdoll's root muscle counts: it dies on the plane; a falling arm does nothing.
TEST_F(TriggerTest, FalloutKillsTheRagdollByItsRootMuscle) {
    const HumanBodyBones bones[] = {HumanBodyBones::Spine, HumanBodyBones::Hips};
    for (HumanBodyBones bone : bones) {
        auto* plane = Volume<FalloutPlane>({0, -10, 0}, {60, 1, 60});
        auto* ragdoll = SceneObject::Create("Ragdoll")->AddComponent<RagdollController>();
        ragdoll->SetEnabled(false);  // a record of muscles only: no simulation
        ragdoll->muscles.resize(1);
        ragdoll->muscles[0].boneType = bone;
        int deaths = 0;
        ragdoll->OnDie = [&] { ++deaths; };
        auto* muscle = SceneObject::Create("Muscle");
        muscle->tag = "Muscle";
        // The muscle becomes active only once its body, collider and callback are complete, so no
        // contact can arrive with the ragdoll or index unset. Index 0 points at the one entry in
        // muscles, whose boneType differs between the rounds.
        muscle->SetActive(false);
        auto* body = muscle->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        muscle->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        auto* callback = muscle->AddComponent<MuscleCollsionCallback>();
        callback->ragdollController = ragdoll;
        callback->muscleIndex = 0;
        muscle->SetActive(true);
        body->SetVelocity({0, -15, 0});
        rt.Steps(60);
        EXPECT_EQ(deaths, bone == HumanBodyBones::Hips ? 1 : 0) << static_cast<int>(bone);
        // Both rounds share one scene, so the used plane is switched off to leave the next round's
        // as the only active one.
        plane->sceneObject().SetActive(false);
    }
}

}  // namespace
