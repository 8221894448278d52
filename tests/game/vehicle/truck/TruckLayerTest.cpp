/*
 * Drives the truck's gameplay modules and its camera on real engine objects and checks what they
 * write back to the rigid body, the transform and the game's events. A test::Runtime supplies the
 * world, and a test either steps it at 0.02 s a step, which lets timers and physics run, or calls
 * a module's own method directly, which leaves poses and wheel states exactly as they were set.
 * The truck fixtures keep a pointer only to the truck or module built last, so a second build
 * moves the checks to the new one while the old object stays in the same world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Physics.hpp"
#include "game/foundation/events/SO_EventChanel.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/vehicle/camera/KVDCameraController.hpp"
#include "game/vehicle/truck/ModuleRotateVehicleCrash.hpp"
#include "game/vehicle/truck/NewTruckController.hpp"
#include "game/vehicle/truck/ResetTruckWhenOutRaceModule.hpp"
#include "game/vehicle/truck/TruckRaceModule.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TestTruck.hpp"

using namespace eng;

namespace {

// --- airborne and high speed, on a scripted body -------------------------------------------------

struct Motion {
    const char* name;
    // Per frame at 50 a second: height of the body above the floor and its speed.
    std::vector<std::pair<float, float>> frames;
    // Expected firing times in order. An empty list means the event must not fire at all, because
    // the list sizes are compared first.
    std::vector<float> airborneAt, highSpeedAt;  // seconds
};

// Rounds instead of truncating: 2.1f is slightly below 2.1, so 2.1f * 50 lands just under 105 and
// a plain int cast would drop a frame.
void Add(Motion& m, float seconds, float height, float speed) {
    for (int i = 0; i < int(std::lround(seconds * 50)); ++i) m.frames.push_back({height, speed});
}

TEST(NewTruckControllerTest, AirborneAndHighSpeedFrameByFrame) {
    std::vector<Motion> cases(5);
    cases[0].name = "three 1 s jumps";
    for (int j = 0; j < 3; ++j) {
        Add(cases[0], 1, 5, 0);
        Add(cases[0], 0.5f, 0.5f, 0);
    }
    // Airborne time adds up over jumps: 1 + 1 + 1 s in the air is reached at 4 s, since the two
    // landings between them take 0.5 s each. The single 3 s jump below reaches the same sum at 3
    // s.
    cases[0].airborneAt = {4};
    cases[1].name = "one 3 s jump";
    Add(cases[1], 3, 5, 0);
    Add(cases[1], 1, 0.5f, 0);
    cases[1].airborneAt = {3};
    cases[2].name = "10 s at 25";
    // The extra 0.1 s leaves room for the event due at 10 s, which could otherwise fall just past
    // the last frame.
    Add(cases[2], 10.1f, 0.5f, 25);
    // The first event comes after 4 s of speed and the next ones 3 s apart.
    cases[2].highSpeedAt = {4, 7, 10};
    cases[3].name = "25, 10, 25";
    Add(cases[3], 2, 0.5f, 25);
    Add(cases[3], 3, 0.5f, 10);
    Add(cases[3], 2.1f, 0.5f, 25);
    // The slow stretch neither counts nor clears the sum: 2 s fast, 3 s slow and 2 s fast again
    // make 4 fast seconds at 7 s.
    cases[3].highSpeedAt = {7};
    cases[4].name = "10 s at 19.9";
    Add(cases[4], 10, 0.5f, 19.9f);
    for (auto& c : cases) {
        test::Runtime rt;
        // The events are static, so without a reset the state of one case would carry into the
        // next. The lambdas added below capture this iteration's locals by reference and must not
        // stay registered after it.
        TrackLevelGlobalEvent::ResetStatics();
        test::TruckGround();
        auto* o = SceneObject::Create("Truck");
        auto* body = o->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        auto* watch = o->AddComponent<NewTruckController>();
        std::vector<float> air, fast;
        // While a step runs, t still holds the end of the previous frame, so an event is stamped
        // one frame early. The tolerance of 0.045 s covers two frames of 0.02 s.
        float t = 0;
        int frame = 0;
        TrackLevelGlobalEvent::OnAirBone.Add([&] { air.push_back(t); });
        TrackLevelGlobalEvent::OnHighSpeed.Add([&] { fast.push_back(t); });
        // The first jump's event needs canInAir, which the controller sets itself.
        for (auto [h, v] : c.frames) {
            // Height and speed are written again before each step, so whatever the physics step
            // did to the body does not add up and the script alone decides the state.
            body->SetPosition({0, h, 0});
            body->SetVelocity({0, 0, v});
            rt.Step();
            t = float(++frame) * 0.02f;
        }
        // Must stop the test on a mismatch, because the loop below indexes the expected list by
        // the size of the recorded one.
        ASSERT_EQ(air.size(), c.airborneAt.size()) << c.name;
        for (size_t i = 0; i < air.size(); ++i) EXPECT_NEAR(air[i], c.airborneAt[i], 0.045f) << c.name;
        ASSERT_EQ(fast.size(), c.highSpeedAt.size()) << c.name;
        for (size_t i = 0; i < fast.size(); ++i) EXPECT_NEAR(fast[i], c.highSpeedAt[i], 0.045f) << c.name;
        if (!c.airborneAt.empty()) {
            EXPECT_TRUE(TrackLevelGlobalEvent::canInAir) << c.name;
        }
        (void)watch;
        TrackLevelGlobalEvent::ResetStatics();
    }
}

// --- the out-of-course reset ---------------------------------------------------------------------

class Line : public Behaviour, public IGetDataWaypoint {
public:
    std::vector<Vector3> points;
    Vector3 GetCurrentWaypoint() const override { return points.empty() ? Vector3(0.f) : points[0]; }
    // With a single point the next waypoint equals the current one, so the course then has no
    // direction. Without points both getters return the origin, and HasWaypoints is what tells the
    // two apart.
    Vector3 GetNextWaypoint() const override { return points.size() > 1 ? points[1] : GetCurrentWaypoint(); }
    bool HasWaypoints() const override { return !points.empty(); }
};

struct Reset : ::testing::Test {
    test::Runtime rt;
    ConditionTruckOutRace condition;
    ResetTruckWhenOutRace settings;
    // Spawns the truck at y -20, already under the limit of -10, and steps once so the reset can
    // act. The yaw of 90 degrees points it along x, away from the course along z, so a corrected
    // heading is visible. Without a provider no Line is added and the points go unused.
    TruckVehicle* Fall(bool provider, std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 10}}) {
        condition.yCondition = -10;
        settings.offsetYSpawn = 2;
        TruckVehicle* t = test::MakeTruck({50, -20, 50}, [&](SceneObject& o) {
            auto& m = o.AddComponent<ResetTruckWhenOutRaceWrapper>()->module;
            m.conditionObject = &condition;
            m.resetTruckOnRaceObject = &settings;
            if (provider) o.AddComponent<Line>()->points = points;
        }, Quat::Euler(0, 90, 0));
        rt.Step();
        return t;
    }
};

TEST_F(Reset, BelowTheLineTheTruckStandsOnItsWaypointHeldForASecond) {
    for (TypeOfReset type : {TypeOfReset::CurrentWaypoint, TypeOfReset::InterpolateBetweenWayPoint}) {
        settings.typeReset = type;
        TruckVehicle* t = Fall(true);
        Vector3 p = t->transform().position();
        // The first waypoint is the origin and offsetYSpawn is 2, which gives (0, 2, 0). With
        // these two points both reset types are expected to land there.
        EXPECT_NEAR(Vec3::Distance(p, {0, 2, 0}), 0, 1e-3f);
        EXPECT_GT(Vec3::Dot(t->transform().forward(), {0, 0, 1}), 0.999f);
        EXPECT_TRUE(t->rb->isKinematic());
        EXPECT_EQ(t->rb->velocity(), Vector3(0.f));
        // Brackets the hold of one second: 45 steps are 0.9 s and the body is still kinematic, 10
        // more make 1.1 s and it is free.
        rt.Steps(45);
        EXPECT_TRUE(t->rb->isKinematic());
        rt.Steps(10);
        EXPECT_FALSE(t->rb->isKinematic());
        // The next pass builds another truck in the same world with the same settings object, so
        // this one is taken out first.
        t->sceneObject().SetActive(false);
    }
}

TEST_F(Reset, WithoutAProviderOrWithoutWaypointsNever) {
    for (bool provider : {false, true}) {
        // The empty list matters only in the second pass, where a Line exists but reports no
        // waypoints. Both passes must leave the truck below -10 and not kinematic.
        TruckVehicle* t = Fall(provider, {});
        EXPECT_LT(t->transform().position().y, -10.f);
        EXPECT_FALSE(t->rb->isKinematic());
        t->sceneObject().SetActive(false);
    }
}

// --- righting ------------------------------------------------------------------------------------

struct Righting : ::testing::Test {
    test::Runtime rt;
    TruckVehicle* truck = nullptr;
    TruckRaceModule* module = nullptr;
    // A truck leaning left by `tilt` about its forward, falling, `grounded` of its wheels down.
    template <class W>
    void Make(float tilt, int grounded, float fall = -1) {
        // W is a wrapper whose module converts to TruckRaceModule, so both kinds of module are
        // read through one pointer. The wheels are flagged by hand after the build, the first
        // `grounded` of them, and no step may follow before the check, since a step could update
        // them from the real contacts.
        test::TruckGround();
        truck = test::MakeTruck({0, 30, 0}, [&](SceneObject& o) { module = &o.AddComponent<W>()->module; },
                                Quat::Euler(0, 0, tilt));
        for (int i = 0; i < 4; ++i) truck->wheels[size_t(i)]->state().grounded = i < grounded;
        truck->rb->SetVelocity({0, fall, 0});
    }
};

TEST_F(Righting, TruckRaceModuleRightsAFallingTruckWithAWheelUp) {
    struct Case {
        float tilt;
        int grounded;
        bool rights;
    } cases[] = {{30, 3, true}, {-30, 0, true}, {60, 3, false}, {30, 4, false}};
    // A tilt of 30 degrees is righted either way as long as a wheel is up. At 60 degrees, or with
    // all four wheels down, the torque must be exactly zero.
    for (auto c : cases) {
        Make<TruckRaceModuleWrapper>(c.tilt, c.grounded);
        Vector3 torque = module->RightingTorque();
        if (!c.rights) {
            EXPECT_EQ(torque, Vector3(0.f)) << c.tilt << " " << c.grounded;
            continue;
        }
        // Leaning left (positive roll about z) turns it back to the right, and the other way round.
        float about = Vec3::Dot(torque, truck->transform().forward());
        // The strength is compared with the module's own curve, so this line alone would still
        // pass if the curve changed. The 3125 after the loop pins the curve's value at 30 degrees.
        EXPECT_NEAR(std::abs(about), module->forceTorque.Evaluate(30), 1);
        EXPECT_EQ(about < 0, c.tilt > 0) << c.tilt;
        EXPECT_NE(Vec3::Dot(torque, truck->transform().right()), 0.f);
    }
    EXPECT_NEAR(module->forceTorque.Evaluate(30), 3125, 1e-2f);
}

TEST_F(Righting, ModuleBalanceTruckRightsOnAnyWheelOrNearlyLevelInTheAir) {
    struct Case {
        float tilt;
        int grounded;
        float fall;
        bool rights;
    } cases[] = {{30, 4, 1, true}, {60, 1, 1, true}, {10, 0, -1, true}, {30, 0, -1, false}, {10, 0, 1, false}};
    // Here a grounded wheel is enough, even at 60 degrees or while rising. With no wheel down the
    // truck must both fall and be nearly level: 10 degrees falling is righted, while 30 degrees
    // falling and 10 degrees rising are not.
    for (auto c : cases) {
        Make<ModuleBalanceTruckWrapper>(c.tilt, c.grounded, c.fall);
        EXPECT_EQ(Vec3::SqrMagnitude(module->RightingTorque()) > 0, c.rights) << c.tilt << " " << c.grounded;
    }
}

TEST_F(Righting, InTheAirTheSpeedIsHeldUnlessAPairIsDown) {
    for (int pair : {0, 2}) {
        Make<TruckRaceModuleWrapper>(0, pair, 0);
        module->maxSpeedInAir = 30;
        truck->rb->SetUseGravity(false);
        // 40 is above the limit of 30, so with no wheel down the speed is cut to 30, while wheels
        // 0 and 1 on the ground leave it at 40. Calling FixedUpdate directly keeps a physics step
        // from changing the speed in between.
        truck->rb->SetVelocity({0, 0, 40});
        for (int i = 0; i < 4; ++i) truck->wheels[size_t(i)]->state().grounded = i < pair;
        module->FixedUpdate();
        EXPECT_NEAR(Vec3::Magnitude(truck->rb->velocity()), pair ? 40.f : 30.f, 1e-3f);
    }
}

// --- crash recovery ------------------------------------------------------------------------------

struct Crash : ::testing::Test {
    test::Runtime rt;
    SO_EventChanel crashed, ended, cannotRotate, flipChannel;
    // Log of the raised channels in order. It is shared by all trucks a test builds, so tests
    // clear it before the part they want to judge.
    std::vector<std::string> heard;
    TruckVehicle* truck = nullptr;
    ModuleRotateVehicleCrash* module = nullptr;
    void SetUp() override {
        crashed.Subscribe([this] { heard.push_back("crash"); });
        ended.Subscribe([this] { heard.push_back("end"); });
        cannotRotate.Subscribe([this] { heard.push_back("cannot"); });
        test::TruckGround();
    }
    void Make(Quaternion pose, bool channels = true) {
        truck = test::MakeTruck({0, 3, 0}, [&](SceneObject& o) {
            module = &o.AddComponent<ModuleRotateVehicleWrapper>()->module;
            module->rotateForce = 30000;
            module->timeShowBtnReset = 3;
            // Returning here leaves the module's channel pointers at their defaults, for the test
            // of a module that has no channels.
            if (!channels) return;
            module->so_TruckCrashChanel = &crashed;
            module->so_TruckEndCrashChanel = &ended;
            module->so_TruckCrashCanNotRotateChanel = &cannotRotate;
            module->so_FlipChanel = &flipChannel;
        }, pose);
        // The tests write the throttle themselves, so the automatic input is switched off.
        truck->input->automaticInput = false;
        truck->rb->SetIsKinematic(true);  // held in the pose; the checks read the body's velocities
    }
};

TEST_F(Crash, AStillTruckOnItsSideCrashesAtTheNextCheck) {
    // The two speeds lie on either side of the crash limit: 0.5 counts as still, 0.7 as moving.
    for (float speed : {0.5f, 0.7f}) {
        heard.clear();
        Make(Quat::Euler(0, 0, 80));
        // The body needs a velocity of its own here, so it is released from the kinematic hold,
        // and gravity goes off to keep the speed at the value set.
        truck->rb->SetIsKinematic(false);
        truck->rb->SetUseGravity(false);
        truck->rb->SetVelocity({speed, 0, 0});
        module->Check();
        EXPECT_EQ(heard, speed < 0.6f ? std::vector<std::string>{"crash"} : std::vector<std::string>{}) << speed;
        if (speed < 0.6f) {
            EXPECT_TRUE(module->flip);
            // timeShowBtnReset is 3 s, or 150 steps. One more step passes it and the module
            // reports that the truck could not be turned.
            rt.Steps(151);
            EXPECT_EQ(heard.back(), "cannot");
        }
        truck->sceneObject().SetActive(false);
    }
}

TEST_F(Crash, GasRampsTheTurnAndReleasingRestartsIt) {
    Make(Quat::Euler(0, 0, 100));
    module->Check();
    ASSERT_TRUE(module->flip);
    truck->input->throttle = 1;
    rt.Steps(50);
    // 50 steps of gas are 1 s on the timer. The 250 steps that follow would bring it to 6, but it
    // stops at 4.
    EXPECT_NEAR(module->timerProcess, 1, 0.03f);
    EXPECT_EQ(truck->rb->constraints(),
              RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
    rt.Steps(250);
    EXPECT_EQ(module->timerProcess, 4);  // capped
    truck->input->throttle = 0;
    // One step without gas is enough to clear the timer and release the frozen x and z, so the
    // next press starts from zero.
    rt.Step();
    EXPECT_EQ(module->timerProcess, 0);
    EXPECT_EQ(truck->rb->constraints(), RigidbodyConstraints::None);
}

TEST_F(Crash, BelowTheAllowedAngleTheRotationEndsHeavyForOneFrame) {
    Make(Quat::Euler(0, 0, 100));
    truck->rb->SetIsKinematic(false);
    truck->rb->SetUseGravity(false);
    truck->rb->SetVelocity({0, 0, 0});
    module->Check();
    ASSERT_TRUE(module->flip);
    // Read before the rotation ends, because the module multiplies the body's mass at that moment
    // and puts it back a step later.
    float mass = truck->rb->mass();
    truck->rb->SetIsKinematic(true);
    // Turning the truck from 100 to 60 degrees by hand stands in for a completed recovery, so the
    // next FixedUpdate with gas must finish it.
    truck->transform().SetRotation(Quat::Euler(0, 0, 60));
    truck->input->throttle = 1;
    heard.clear();
    module->FixedUpdate();
    EXPECT_EQ(heard, std::vector<std::string>{"end"});
    EXPECT_FALSE(module->flip || module->_flipOverInProgress || module->flippedOver);
    // Has to be read before the step: the 15-fold mass lasts only until the next frame.
    EXPECT_NEAR(truck->rb->mass(), 15 * mass, 1e-2f);
    rt.Step();
    EXPECT_NEAR(truck->rb->mass(), mass, 1e-2f);
    EXPECT_EQ(truck->rb->constraints(), RigidbodyConstraints::None);
}

TEST_F(Crash, OnItsNoseOnlyTheTurnAboutItsRight) {
    Make(Quat::Euler(90, 0, 0));  // forward points down
    module->Check();
    ASSERT_TRUE(module->flip);
    truck->input->throttle = 1;
    module->FixedUpdate();
    // A truck on its nose takes the vertical branch, which freezes no position axis, unlike the
    // side crash that locks x and z.
    EXPECT_TRUE(module->crashVertical);
    EXPECT_EQ(truck->rb->constraints(), RigidbodyConstraints::None);
}

TEST_F(Crash, TheFlipChannelStandsTheTruckUpAndChangesNoFlag) {
    Make(Quat::Euler(0, 30, 100));
    module->Check();
    Vector3 before = truck->transform().position();
    Vector3 forward = truck->transform().forward();
    // The raise acts at once, without a step: one unit up, upright, and with the old heading. Both
    // flags set by Check must survive it.
    flipChannel.Raise();
    EXPECT_NEAR(truck->transform().position().y, before.y + 1, 1e-3f);
    EXPECT_GT(Vec3::Dot(truck->transform().up(), {0, 1, 0}), 0.999f);
    EXPECT_GT(Vec3::Dot(truck->transform().forward(), Vec3::Normalized(forward)), 0.99f);
    EXPECT_TRUE(module->flip && module->flippedOver);
    // On its nose it stands up along its up instead.
    Make(Quat::Euler(80, 0, 0));
    // Pitched 80 degrees, the truck's up is almost horizontal, about (0, 0.17, 0.98), so it can
    // serve as the new heading. It is read before the raise changes the pose.
    Vector3 up = truck->transform().up();
    truck->sceneObject().SetActive(true);
    flipChannel.Raise();
    EXPECT_GT(Vec3::Dot(truck->transform().forward(), Vec3::Normalized(Vector3(up.x, up.y, up.z))), 0.7f);
}

TEST_F(Crash, AfterARecoveryAMovingTruckStartsNoCrash) {
    Make(Quat::Euler(0, 0, 100));
    module->Check();
    truck->transform().SetRotation(Quat::identity);
    truck->input->throttle = 1;
    // Ends the crash first, since the pose is level and gas is given. The log is then cleared of
    // the crash and end entries.
    module->FixedUpdate();
    ASSERT_FALSE(module->flip);
    truck->rb->SetIsKinematic(false);
    truck->input->throttle = 0;
    heard.clear();
    for (int i = 0; i < 5 * 50; ++i) {
        // The speed is set again on each of the 250 steps, or 5 s, so that ground contact cannot
        // slow the truck until it counts as still.
        truck->rb->SetVelocity({0, 0, 10});
        rt.Step();
    }
    EXPECT_EQ(heard, std::vector<std::string>{});
    EXPECT_FALSE(module->flip);
}

TEST_F(Crash, AGoneTruckHearsNoFlipAndOneWithoutChannelsRaisesNothing) {
    Make(Quat::Euler(0, 0, 100));
    Destroy(&truck->sceneObject());
    // Destroy takes effect later, so a step has to pass before the raise finds the truck gone.
    rt.Step();
    flipChannel.Raise();  // nothing left to call; the sanitizer run checks no freed module is reached
    Make(Quat::Euler(0, 0, 100), false);
    heard.clear();
    module->Check();
    EXPECT_TRUE(module->flip);
    EXPECT_TRUE(heard.empty());
}

// --- the truck camera ----------------------------------------------------------------------------

struct TruckCamera : ::testing::Test {
    test::Runtime rt;
    KVDCameraController* rig = nullptr;
    Rigidbody* body = nullptr;
    void SetUp() override {
        auto* root = SceneObject::Create("Rig");
        auto* pivot = SceneObject::Create("Pivot", &root->transform());
        SceneObject::Create("Camera", &pivot->transform());
        rig = root->AddComponent<KVDCameraController>();
        rig->cameraPivotTransform = &pivot->transform();
        auto* o = SceneObject::Create("Truck");
        // Placed away from the rig's origin so that following the body shows up as a change of
        // position.
        o->transform().SetPosition({5, 0, 5});
        body = o->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        rt.Step();
    }
};

TEST_F(TruckCamera, IdleWithoutATargetOrOnceItIsGone) {
    Vector3 at = rig->transform().position();
    rt.Steps(5);
    EXPECT_EQ(rig->transform().position(), at);
    rig->SetTarget(body);
    Destroy(&body->sceneObject());
    rt.Step();
    // Read again after the step, because the rig may still have moved before the target was gone.
    // From here on it must stay where it is.
    at = rig->transform().position();
    rt.Steps(5);
    EXPECT_EQ(rig->transform().position(), at);
}

TEST_F(TruckCamera, SlowItOnlyFollowsFastItTurns) {
    rig->SetTarget(body);
    // Blend puts the rig on the body and turns it to the given direction at once, with no step in
    // between.
    rig->Blend(Vector3(0, 0, 1));
    EXPECT_EQ(rig->transform().position(), Vector3(5, 0, 5));
    EXPECT_GT(Vec3::Dot(rig->transform().forward(), {0, 0, 1}), 0.999f);
    body->SetVelocity({2, 0, 0});
    rt.Steps(20);
    // At a speed of 2 the heading must stay exactly at the blended value, although the body moves
    // along x. At 20, 1.2 s are enough to turn it most of the way to x.
    EXPECT_EQ(rig->currentForward, Vector3(0, 0, 1));
    EXPECT_FALSE(rig->isWindAvailable);
    body->SetVelocity({20, 0, 0});
    rt.Steps(60);
    EXPECT_GT(rig->currentForward.x, 0.9f);
}

}  // namespace
