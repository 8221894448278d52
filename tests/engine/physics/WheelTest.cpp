/*
 * Drives the four-wheeled test car over a flat floor and checks its suspension, drive, steering,
 * braking and slip readings against simple mechanics. Most tests build a Track, let the car settle
 * with Run or start it rolling with Launch, then set torques or steering and step on. Those inputs
 * stay on the wheels until changed, so one call covers the whole run that follows. The last two
 * tests need no Track: one samples a friction curve directly, the other copies a wheel from a
 * template.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "tests/engine/physics/WheelCar.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {
using namespace eng::test;

TEST(WheelTest, SettlesAtTheSuspensionsRestHeight) {
    for (float target : {0.5f, 0.2f, 0.9f}) {
        Track t;
        for (auto* w : t.car.wheels) w->suspensionSpring.targetPosition = target;
        t.Run(4);
        // RestHeight is 0.3 + 0.2 * target + 0.35, so the three targets give 0.75, 0.69 and 0.83
        // m.
        EXPECT_NEAR(t.car.body->transform().position().y, RestHeight(target), 0.01f) << "target " << target;
        EXPECT_LT(t.car.Speed(), 0.02f);
        for (auto* w : t.car.wheels) {
            ASSERT_TRUE(w->isGrounded());
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider->sceneObject().name, "Floor");
            EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
            // The wheels stand symmetrically about the body, so each carries a quarter of the
            // weight, about 3,679 N.
            EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 60.f);
            EXPECT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip));
            EXPECT_NEAR(hit.forwardSlip, 0.f, 0.01f);
            Vector3 pos;
            Quaternion rot;
            w->GetWorldPose(pos, rot);
            EXPECT_NEAR(pos.y, kRadius, 0.01f);  // the model stands on the ground
        }
    }
}

TEST(WheelTest, MotorTorqueAcceleratesAndRpmFollowsTheGround) {
    Track t;
    t.Run(2);
    t.car.Motor(0, 400);
    t.Run(3);
    float v = t.car.ForwardSpeed();
    // Two rear wheels at 400 Nm push with 800 / 0.35 = 2,286 N, or 1.52 m/s² on 1,500 kg. Three
    // seconds of that make 4.6 m/s before losses.
    EXPECT_GT(v, 4.f);
    EXPECT_NEAR(t.car.body->transform().position().x, 0.f, 0.05f);  // straight
    // Rolling: the undriven wheels spin at ground speed.
    float rimSpeed = t.car.fl()->rpm() * 2 * Mathf::PI / 60 * kRadius;
    // The front wheels get no motor torque, so only the ground turns them. At 4.5 m/s they should
    // read about 123 rpm.
    EXPECT_NEAR(rimSpeed, v, 0.05f * v);
    Vector3 pos;
    Quaternion rot;
    t.car.fl()->GetWorldPose(pos, rot);
    EXPECT_TRUE(std::isfinite(rot.w));
}

TEST(WheelTest, SteeringTurnsTheCar) {
    for (float steer : {20.f, -20.f}) {
        Track t;
        t.Run(1);
        t.car.Motor(0, 300);
        t.Run(2);
        t.car.Steer(steer);
        t.Run(2);
        // Positive steer turns right: the heading swings toward +x.
        Vector3 f = t.car.body->transform().forward();
        // Multiplying by steer folds both directions into one check: the heading's x must have the
        // sign of steer and exceed 0.3, a turn of about 17 degrees.
        EXPECT_GT(f.x * steer, 0.3f * std::abs(steer)) << "steer " << steer;
        EXPECT_GT(t.car.body->transform().position().x * steer, 0.f);
        EXPECT_GT(t.car.Speed(), 2.f);
    }
}

TEST(WheelTest, WheelspinShowsForwardSlipPastTheExtremum) {
    Track t;
    t.Run(2);
    // 4,000 Nm at 0.35 m asks for 11,400 N from each rear tyre, about three times the load it
    // carries at rest.
    t.car.Motor(0, 4000);
    float rearSlip = 0, frontSlip = 0;
    for (int i = 0; i < 25; ++i) {
        t.rt.Step();
        WheelHit hit;
        ASSERT_TRUE(t.car.rl()->GetGroundHit(hit));
        // Kept signed, since spinning too fast must read as positive slip; the undriven front
        // wheels are checked for size only.
        rearSlip = std::max(rearSlip, hit.forwardSlip);
        ASSERT_TRUE(t.car.fl()->GetGroundHit(hit));
        frontSlip = std::max(frontSlip, std::abs(hit.forwardSlip));
    }
    EXPECT_GT(rearSlip, t.car.rl()->forwardFriction.extremumSlip);  // spinning faster than the ground
    EXPECT_LT(frontSlip, 0.1f);
    EXPECT_GT(t.car.ForwardSpeed(), 0.5f);  // and still pushing the car
}

TEST(WheelTest, HardTurnShowsSidewaysSlipAndTheCarDrifts) {
    Track t;
    t.Launch(20);
    t.car.Steer(35);
    float sideSlip = 0;
    for (int i = 0; i < 50; ++i) {
        t.rt.Step();
        WheelHit hit;
        // A wheel that lifts in the turn is skipped instead of failing the test.
        if (t.car.rl()->GetGroundHit(hit)) sideSlip = std::max(sideSlip, std::abs(hit.sidewaysSlip));
        if (t.car.fl()->GetGroundHit(hit)) sideSlip = std::max(sideSlip, std::abs(hit.sidewaysSlip));
    }
    EXPECT_GT(sideSlip, t.car.fl()->sidewaysFriction.extremumSlip);
    // Past the extremum the grip is spent: the car runs wide of the path its wheels point at,
    // turning no tighter than the tyres' peak grip allows.
    Vector3 v = t.car.body->velocity();
    float turned = Vec3::Angle(Vector3(0, 0, 1), Vector3(v.x, 0, v.z)) * Mathf::Deg2Rad;
    // The mean of launch and final speed stands for the whole turn, as the car slows while
    // sliding.
    float speed = (20.f + glm::length(v)) / 2;
    EXPECT_GT(turned, 0.2f);
    // Speed times turn rate is the sideways acceleration, and 1.f is the second that 50 steps
    // take. At 18 m/s and 0.5 rad it is 9 m/s², to be held under peak grip times gravity plus a
    // tenth.
    EXPECT_LT(speed * turned / 1.f, 1.1f * 9.81f * t.car.fl()->sidewaysFriction.extremumValue);
    EXPECT_GT(t.car.body->transform().position().x, 1.f);
}

TEST(WheelTest, BrakeTorqueStopsTheCarAndHoldsIt) {
    Track t;
    t.Launch(15);
    t.car.Brake(2500);
    float z0 = t.car.body->transform().position().z;
    ASSERT_TRUE(t.rt.StepUntil([&] { return t.car.Speed() < 0.05f; }, 6));
    float stoppingDistance = t.car.body->transform().position().z - z0;
    // About v² / (2 mu g) for mu between the asymptote and the extremum.
    EXPECT_GT(stoppingDistance, 9.f);
    // From 15 m/s the limits of 9 and 35 m match a mean friction of about 1.27 and 0.33.
    EXPECT_LT(stoppingDistance, 35.f);
    for (auto* w : t.car.wheels) EXPECT_NEAR(w->rpm(), 0.f, 1.f);
    Vector3 p = t.car.body->transform().position();
    t.Run(2);
    // The brakes are still on, so any creep over these two seconds counts against the hold.
    EXPECT_LT(glm::length(t.car.body->transform().position() - p), 0.02f);
}

TEST(WheelTest, WheelInTheAirSpinsFreelyAndReportsNoHit) {
    Track t(Vector3(0, 20, 0));
    t.car.Motor(100, 100);
    // Half a second of falling takes about 1.2 m off the 20 m, so no wheel comes near the floor.
    t.Run(0.5f);
    for (auto* w : t.car.wheels) {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        EXPECT_FALSE(w->GetGroundHit(hit));
        EXPECT_GT(w->rpm(), 10.f);
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, w->transform().position().y - kTravel, 1e-3f);  // fully out
    }
}

TEST(WheelTest, CurveRisesToTheExtremumAndLevelsAtTheAsymptote) {
    WheelFrictionCurve c{0.4f, 1.f, 0.8f, 0.5f, 1.f};
    EXPECT_EQ(c.Evaluate(0), 0.f);
    EXPECT_NEAR(c.Evaluate(0.4f), 1.f, 1e-6f);
    // The curve goes by the size of the slip and returns an unsigned grip; the direction is not in
    // its result.
    EXPECT_NEAR(c.Evaluate(-0.4f), 1.f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.8f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(5.f), 0.5f, 1e-6f);
    float last = 0;
    for (float s = 0.01f; s <= 0.4f; s += 0.01f) {
        EXPECT_GT(c.Evaluate(s), last);
        last = c.Evaluate(s);
    }
    // `last` carries over from the rising part, so the first sample past the peak must already be
    // lower.
    for (float s = 0.41f; s <= 0.8f; s += 0.01f) {
        EXPECT_LT(c.Evaluate(s), last);
        last = c.Evaluate(s);
    }
}

TEST(WheelTest, TemplateCopyKeepsEverySettingAndStartsAfresh) {
    test::Runtime rt;
    SceneObject* tpl = SceneObject::Create("Template");
    tpl->AddComponent<Rigidbody>()->SetMass(900);
    SceneObject* wheel = SceneObject::Create("Wheel", &tpl->transform());
    auto* w = wheel->AddComponent<WheelCollider>();
    WheelColliderSettings& s = w->settings();
    // The settings are moved off their defaults so that one lost in the copy makes the comparison
    // below fail.
    s.center = Vector3(0.1f, 0.2f, 0.3f);
    s.radius = 0.41f;
    s.suspensionDistance = 0.17f;
    s.suspensionSpring = {52000, 3100, 0.35f};
    s.mass = 33;
    s.wheelDampingRate = 0.7f;
    s.forceAppPointDistance = 0.12f;
    s.forwardFriction = {0.3f, 1.2f, 0.9f, 0.6f, 0.8f};
    s.sidewaysFriction = {0.25f, 1.1f, 0.6f, 0.7f, 0.9f};
    s.motorTorque = 120;
    s.brakeTorque = 40;
    s.steerAngle = 12;
    ASSERT_FALSE(s == WheelColliderSettings());
    tpl->SetActive(false);
    rt.Steps(5);
    // Running state is made nonzero on purpose: the copy must take the settings but not this.
    w->state().angularVelocity = 42;
    w->state().extension = 0.1f;

    SceneObject* copy = Instantiate(*tpl, Vector3(0, 10, 0), Quaternion(1, 0, 0, 0));
    // The template was switched off, so the copy is switched on explicitly. No step runs before
    // the checks, and a nonzero state could only have come from the template.
    copy->SetActive(true);
    auto* c = copy->transform().GetChild(0)->sceneObject().GetComponent<WheelCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->settings() == w->settings());
    EXPECT_EQ(c->state().angularVelocity, 0.f);
    EXPECT_EQ(c->state().extension, 0.f);
    EXPECT_FALSE(c->isGrounded());
}

}  // namespace
}  // namespace eng
