// What a stunt car asks of the wheels: ground under every wheel on any size of ground, parking
// on slopes, ramps and landings at speed, and drifts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Physics.hpp"
#include "tests/engine/physics/WheelCar.hpp"

namespace eng {
namespace {
using namespace eng::test;

// The car put down at rest on 400 spots spread over the ground's top, one step each.
TEST(WheelStuntTest, EveryWheelFindsTheTopOfALargeGroundBox) {
    for (float size : {1000.f, 2000.f, 4000.f, 10000.f}) {
        Track t(Vector3(0, RestHeight(), 0), size / 2);
        int missed = 0, rays = 0, rayMissed = 0;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                Vector3 at((i - 9.5f) / 20 * size * 0.95f, RestHeight(), (j - 9.5f) / 20 * size * 0.95f);
                t.car.body->SetPosition(at);
                t.car.body->SetRotation(Quaternion(1, 0, 0, 0));
                t.car.body->SetVelocity(Vector3(0.f));
                t.car.body->SetAngularVelocity(Vector3(0.f));
                t.rt.Step();
                for (auto* w : t.car.wheels) {
                    ++rays;
                    missed += !w->isGrounded();
                    RaycastHit hit;
                    rayMissed += !(Physics::Raycast(w->transform().position(), Vector3(0, -1, 0), hit, 1.f) &&
                                   std::abs(hit.point.y) < 1e-3f);
                }
            }
        EXPECT_EQ(missed, 0) << "of " << rays << " wheels on a " << size << " m box";
        EXPECT_EQ(rayMissed, 0) << "of " << rays << " rays on a " << size << " m box";
    }
}

// Gravity as a change of velocity each step, the way a game may drive its cars.
class StepGravity : public Behaviour {
public:
    Rigidbody* body = nullptr;
    void FixedUpdate() override { body->SetVelocity(body->velocity() + Vector3(0, -9.81f * 0.02f, 0)); }
};

// Nose up the slope, down it or across it, every wheel braked: nothing but settling. Unbraked,
// the car rolls away.
TEST(WheelStuntTest, BrakedCarParksOnASlope) {
    struct Case {
        float degrees;
        float heading;
        bool stepGravity;
        float brake;
    };
    const Case cases[] = {{10, 0, false, 3000}, {15, 0, false, 3000}, {20, 0, false, 3000}, {25, 0, false, 3000},
                          {20, 180, false, 3000}, {20, 90, false, 3000}, {20, 0, true, 3000}, {20, 0, false, 0}};
    for (Case k : cases) {
        test::Runtime rt;
        Quaternion slope = Quat::AngleAxis(-k.degrees, Vec3::right);
        Vector3 n = slope * Vec3::up;
        StaticBox("Slope", -0.5f * n, Vector3(200, 1, 200), slope);
        Car car = MakeCar(n * RestHeight());
        car.body->SetRotation(slope * Quat::AngleAxis(k.heading, Vec3::up));
        if (k.stepGravity) {
            car.body->SetUseGravity(false);
            car.body->sceneObject().AddComponent<StepGravity>()->body = car.body;
        }
        car.Brake(k.brake);
        rt.Steps(50);
        Vector3 parked = car.body->transform().position();
        rt.Steps(500);
        float moved = glm::length(car.body->transform().position() - parked);
        std::string what = std::to_string(int(k.degrees)) + " degrees, heading " + std::to_string(int(k.heading)) +
                           (k.stepGravity ? ", gravity per step" : "") + ", brake " + std::to_string(int(k.brake));
        if (k.brake > 0) {
            EXPECT_LT(moved, 0.05f) << what;
            EXPECT_LT(car.Speed(), 0.01f) << what;
        } else {
            EXPECT_GT(moved, 20.f) << what;
        }
    }
}

// A kicker: an arc from the ground up to `height`, leaving at `lip` degrees, built of boxes.
void Kicker(float z0, float height, float lip) {
    const int pieces = 16;
    float radius = height / (1 - std::cos(lip * Mathf::Deg2Rad));
    auto at = [&](int i) {
        float a = lip * Mathf::Deg2Rad * i / pieces;
        return Vector3(0, radius - radius * std::cos(a), z0 + radius * std::sin(a));
    };
    for (int i = 0; i < pieces; ++i) {
        Vector3 d = at(i + 1) - at(i);
        Quaternion q = Quat::AngleAxis(-std::atan2(d.y, d.z) * Mathf::Rad2Deg, Vec3::right);
        StaticBox("Ramp", (at(i) + at(i + 1)) * 0.5f + q * Vector3(0, -1, 0), Vector3(6, 2, glm::length(d) + 0.02f), q);
    }
}

// A straight ramp from the ground up to `height` at `degrees`.
void Ramp(float z0, float height, float degrees) {
    Quaternion q = Quat::AngleAxis(-degrees, Vec3::right);
    float length = height / std::sin(degrees * Mathf::Deg2Rad);
    StaticBox("Ramp", Vector3(0, 0, z0) + q * Vector3(0, -0.5f, length / 2), Vector3(6, 1, length), q);
}

// Coasting at 30 m/s onto 1.2 m ramps: the suspension takes the ramp and the landing without
// staying bottomed out, and the car flies over upright.
TEST(WheelStuntTest, RampsAtSpeedAreTakenUpright) {
    struct Case {
        const char* name;
        void (*build)(float, float, float);
        float degrees;
    };
    for (Case k : {Case{"kicker", Kicker, 20}, Case{"ramp", Ramp, 15}, Case{"ramp", Ramp, 20}, Case{"ramp", Ramp, 25}}) {
        Track t(Vector3(0, RestHeight(), 0));
        k.build(40, 1.2f, k.degrees);
        t.Launch(30);
        int bottomed = 0;
        float lowestUp = 1;
        bool finite = true;
        for (int i = 0; i < 400; ++i) {
            t.rt.Step();
            bool down = false;
            for (auto* w : t.car.wheels) down |= w->isGrounded() && w->state().extension <= 0;
            bottomed += down;
            lowestUp = std::min(lowestUp, t.car.body->transform().up().y);
            finite &= std::isfinite(t.car.body->velocity().x) && std::isfinite(t.car.body->transform().position().y);
        }
        std::string what = std::string(k.name) + " " + std::to_string(int(k.degrees));
        ASSERT_TRUE(finite) << what;
        EXPECT_GT(lowestUp, 0.5f) << what;
        EXPECT_LT(bottomed, 30) << what;
        EXPECT_GT(t.car.body->transform().position().z, 100.f) << what;  // over it, not thrown back
        EXPECT_GT(t.car.body->transform().up().y, 0.99f) << what;
        EXPECT_NEAR(t.car.body->transform().position().y, RestHeight(), 0.03f) << what;
    }
}

// Flat landings at 30 m/s: the bump stops catch the car before its body reaches the ground.
TEST(WheelStuntTest, LandingFromAJumpStaysOnTheWheels) {
    for (float height : {2.f, 5.f}) {
        for (float pitch : {-10.f, 0.f, 10.f}) {
            Track t(Vector3(0, RestHeight() + height, 0));
            t.car.body->SetRotation(Quat::AngleAxis(pitch, Vec3::right));
            auto* log = t.car.body->sceneObject().AddComponent<PhysicsLog>();
            t.car.body->SetVelocity(Vector3(0, 0, 30));
            for (auto* w : t.car.wheels) w->state().angularVelocity = 30 / kRadius;
            t.Run(4);
            EXPECT_EQ(log->Count("CollisionEnter"), 0) << height << " m, pitch " << pitch;
            EXPECT_GT(t.car.body->transform().up().y, 0.99f) << height << " m, pitch " << pitch;
            EXPECT_NEAR(t.car.body->transform().position().y, RestHeight(), 0.03f) << height << " m, pitch " << pitch;
        }
    }
}

// Heading against the direction of travel, degrees.
float BodySlipAngle(const Car& car) {
    Vector3 v = car.body->velocity();
    Vector3 f = car.body->transform().forward();
    return std::abs(Vec3::SignedAngle(Vector3(f.x, 0, f.z), Vector3(v.x, 0, v.z), Vec3::up));
}

// Locked or spinning rear wheels give up their side grip, so the tail comes round; the slips
// still read as before (a locked wheel -1 forward, a spinning one far past the extremum).
TEST(WheelStuntTest, HandbrakeTurnDriftsAndPowerSlides) {
    {
        Track t;
        t.Launch(20);
        t.car.Steer(20);
        t.car.rl()->brakeTorque = t.car.rr()->brakeTorque = 4000;
        float slip = 0;
        WheelHit hit;
        for (int i = 0; i < 50; ++i) {
            t.rt.Step();
            slip = std::max(slip, BodySlipAngle(t.car));
        }
        EXPECT_GT(slip, 30.f) << "handbrake";
        ASSERT_TRUE(t.car.rl()->GetGroundHit(hit));
        EXPECT_NEAR(hit.forwardSlip, -1.f, 0.05f);
        EXPECT_GT(std::abs(hit.sidewaysSlip), t.car.rl()->sidewaysFriction.extremumSlip);
    }
    {
        Track t;
        t.Launch(10);
        t.car.Steer(20);
        t.car.Motor(0, 1500);
        float slip = 0;
        WheelHit hit;
        for (int i = 0; i < 75; ++i) {
            t.rt.Step();
            slip = std::max(slip, BodySlipAngle(t.car));
        }
        EXPECT_GT(slip, 30.f) << "power slide";
        ASSERT_TRUE(t.car.rl()->GetGroundHit(hit));
        EXPECT_GT(hit.forwardSlip, 0.35f);
    }
}

// Gentle driving reads as grip: no slip near the thresholds stability and traction control use.
TEST(WheelStuntTest, SteadyCorneringKeepsTheSlipsSmall) {
    Track t;
    t.Launch(15);
    t.car.Motor(0, 150);
    t.car.Steer(5);
    t.Run(3);
    for (auto* w : t.car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_LT(std::abs(hit.forwardSlip), 0.1f) << w->sceneObject().name;
        EXPECT_LT(std::abs(hit.sidewaysSlip), 0.2f) << w->sceneObject().name;
    }
    EXPECT_LT(BodySlipAngle(t.car), 5.f);
}

}  // namespace
}  // namespace eng
