#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

// A 1,500 kg car: a box body and four wheels; front wheels first.
struct Car {
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
    WheelCollider* fl() const { return wheels[0]; }
    WheelCollider* fr() const { return wheels[1]; }
    WheelCollider* rl() const { return wheels[2]; }
    WheelCollider* rr() const { return wheels[3]; }
    float Speed() const { return glm::length(body->velocity()); }
    float ForwardSpeed() const { return glm::dot(body->velocity(), body->transform().forward()); }
    void Motor(float front, float rear) {
        for (int i = 0; i < 4; ++i) wheels[i]->motorTorque = i < 2 ? front : rear;
    }
    void Brake(float torque) {
        for (auto* w : wheels) w->brakeTorque = torque;
    }
    void Steer(float degrees) {
        wheels[0]->steerAngle = wheels[1]->steerAngle = degrees;
    }
};

constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.2f;
constexpr float kWheelY = -0.3f;  // wheel centres below the body's origin

Car MakeCar(Vector3 position) {
    Car car;
    SceneObject* o = SceneObject::Create("Car");
    o->transform().SetPosition(position);
    SceneObject* shell = SceneObject::Create("Shell", &o->transform());
    shell->AddComponent<BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4.f));
    shell->tag = "Vehicle";
    car.body = o->AddComponent<Rigidbody>();
    car.body->SetMass(1500);
    car.body->SetCenterOfMass(Vector3(0, -0.2f, 0));
    const Vector3 spots[4] = {{-0.8f, kWheelY, 1.3f}, {0.8f, kWheelY, 1.3f}, {-0.8f, kWheelY, -1.3f}, {0.8f, kWheelY, -1.3f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create(names[i], &o->transform());
        w->transform().SetLocalPosition(spots[i]);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = kRadius;
        wc->suspensionDistance = kTravel;
        wc->mass = 20;
        car.wheels[i] = wc;
    }
    return car;
}

// The height of the body's origin when every wheel sits at its target.
float RestHeight(float target = 0.5f) { return -kWheelY + target * kTravel + kRadius; }

struct Track {
    test::Runtime rt;
    Car car;
    explicit Track(Vector3 start = Vector3(0, 1.2f, 0)) {
        test::Floor(500);
        car = MakeCar(start);
    }
    void Run(float seconds) { rt.Steps(static_cast<int>(std::lround(seconds / 0.02f))); }
    // Settled, then rolling straight ahead at speed with the wheels turning along.
    void Launch(float speed) {
        Run(1);
        car.body->SetVelocity(Vector3(0, 0, speed));
        for (auto* w : car.wheels) w->state().angularVelocity = speed / kRadius;
        rt.Step();
    }
};

TEST(WheelTest, SettlesAtTheSuspensionsRestHeight) {
    for (float target : {0.5f, 0.2f, 0.9f}) {
        Track t;
        for (auto* w : t.car.wheels) w->suspensionSpring.targetPosition = target;
        t.Run(4);
        EXPECT_NEAR(t.car.body->transform().position().y, RestHeight(target), 0.01f) << "target " << target;
        EXPECT_LT(t.car.Speed(), 0.02f);
        for (auto* w : t.car.wheels) {
            ASSERT_TRUE(w->isGrounded());
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider->sceneObject().name, "Floor");
            EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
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
    EXPECT_GT(v, 4.f);
    EXPECT_NEAR(t.car.body->transform().position().x, 0.f, 0.05f);  // straight
    // Rolling: the undriven wheels spin at ground speed.
    float rimSpeed = t.car.fl()->rpm() * 2 * Mathf::PI / 60 * kRadius;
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
        EXPECT_GT(f.x * steer, 0.3f * std::abs(steer)) << "steer " << steer;
        EXPECT_GT(t.car.body->transform().position().x * steer, 0.f);
        EXPECT_GT(t.car.Speed(), 2.f);
    }
}

TEST(WheelTest, WheelspinShowsForwardSlipPastTheExtremum) {
    Track t;
    t.Run(2);
    t.car.Motor(0, 4000);
    float rearSlip = 0, frontSlip = 0;
    for (int i = 0; i < 25; ++i) {
        t.rt.Step();
        WheelHit hit;
        ASSERT_TRUE(t.car.rl()->GetGroundHit(hit));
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
        if (t.car.rl()->GetGroundHit(hit)) sideSlip = std::max(sideSlip, std::abs(hit.sidewaysSlip));
        if (t.car.fl()->GetGroundHit(hit)) sideSlip = std::max(sideSlip, std::abs(hit.sidewaysSlip));
    }
    EXPECT_GT(sideSlip, t.car.fl()->sidewaysFriction.extremumSlip);
    // Past the extremum the grip is spent: the car runs wide of the path its wheels point at,
    // turning no tighter than the tyres' peak grip allows.
    Vector3 v = t.car.body->velocity();
    float turned = Vec3::Angle(Vector3(0, 0, 1), Vector3(v.x, 0, v.z)) * Mathf::Deg2Rad;
    float speed = (20.f + glm::length(v)) / 2;
    EXPECT_GT(turned, 0.2f);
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
    EXPECT_LT(stoppingDistance, 35.f);
    for (auto* w : t.car.wheels) EXPECT_NEAR(w->rpm(), 0.f, 1.f);
    Vector3 p = t.car.body->transform().position();
    t.Run(2);
    EXPECT_LT(glm::length(t.car.body->transform().position() - p), 0.02f);
}

TEST(WheelTest, WheelInTheAirSpinsFreelyAndReportsNoHit) {
    Track t(Vector3(0, 20, 0));
    t.car.Motor(100, 100);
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
    EXPECT_NEAR(c.Evaluate(-0.4f), 1.f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.8f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(5.f), 0.5f, 1e-6f);
    float last = 0;
    for (float s = 0.01f; s <= 0.4f; s += 0.01f) {
        EXPECT_GT(c.Evaluate(s), last);
        last = c.Evaluate(s);
    }
    for (float s = 0.41f; s <= 0.8f; s += 0.01f) {
        EXPECT_LT(c.Evaluate(s), last);
        last = c.Evaluate(s);
    }
}

}  // namespace
}  // namespace eng
