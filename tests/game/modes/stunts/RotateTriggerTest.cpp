#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/modes/stunts/RotateTrigger.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

struct Body {
    Rigidbody* body;
    BoxCollider* collider;
};

Body Launched(const char* tag, Vector3 position, Quaternion rotation, Vector3 velocity, bool withBody = true) {
    auto* o = SceneObject::Create(tag);
    o->tag = tag;
    o->transform().SetPositionAndRotation(position, rotation);
    Rigidbody* body = nullptr;
    if (withBody) {
        body = o->AddComponent<Rigidbody>();
        body->SetMass(1000);
        body->SetDrag(0);
        body->SetAngularDrag(0.5f);
        body->SetVelocity(velocity);
    }
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1.8f, 1, 4});
    return {body, box};
}

template <class T>
T* Trigger() {
    auto* o = SceneObject::Create("Rotate Trigger");
    o->transform().SetPosition({0, -50, 0});  // away from the bodies: the tests hand the entries over
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    return o->AddComponent<T>();
}

struct TurnCase {
    const char* what;
    bool yaw;
    float roll;        // the car's roll on entry
    float velocityOff; // degrees between its velocity and its forward (yaw)
    float height;      // where it enters
    float total;       // the turn it is given
    float rotateTime;  // 0: not checked
};
const TurnCase kTurns[] = {
    {"roll 90 ends on the next whole turn", false, 90, 0, 8, 630, 0},
    {"roll 0 gets a whole extra turn", false, 0, 0, 8, 720, 0},
    {"yaw 30 off the velocity", true, 0, 30, 8, 690, 0},
    {"a flight that never comes down turns over 9.9 s", false, 0, 0, 1e4f, 720, 9.9f},
};

TEST(RotateTriggers, TurnToWholeTurnsOverTheForecastFlight) {
    for (const TurnCase& c : kTurns) {
        SCOPED_TRACE(c.what);
        test::Runtime rt;
        RotateTrigger* trigger = c.yaw ? static_cast<RotateTrigger*>(Trigger<RotateTriggerYaw>())
                                       : Trigger<RotateTriggerRoll>();
        const Vector3 velocity = Quat::AngleAxis(c.velocityOff, Vec3::up) * Vector3(0, 0, 20);
        Body car = Launched("Player", {0, c.height, 0}, Quat::Euler(0, 0, c.roll), velocity);
        car.body->SetUseGravity(false);
        trigger->bonusForceMagnitude = 0;  // the push would move the velocity off its 30 degrees
        rt.Step();
        trigger->OnTriggerEnter(*car.collider);
        EXPECT_FLOAT_EQ(car.body->angularDrag(), 0);
        rt.Steps(3);
        ASSERT_TRUE(trigger->predicted);
        EXPECT_NEAR(trigger->totalAngleRotate, c.total, 0.1f);
        if (c.rotateTime > 0) EXPECT_NEAR(trigger->rotateTime, c.rotateTime, 1e-4f);
        else EXPECT_NEAR(trigger->rotateTime, trigger->moveTime - 0.1f, 1e-4f);
        EXPECT_FALSE(trigger->points.empty());
    }
}

// Only a collider tagged "Player" on a body starts it: a rival's and a bodiless one pass.
TEST(RotateTriggers, OnlyThePlayersBodyStartsIt) {
    test::Runtime rt;
    auto* trigger = Trigger<RotateTriggerRoll>();
    rt.Step();
    Body rival = Launched("Vehicle", {0, 8, 0}, Quaternion(1, 0, 0, 0), {0, 0, 20});
    Body prop = Launched("Player", {5, 8, 0}, Quaternion(1, 0, 0, 0), {0, 0, 20}, false);
    trigger->OnTriggerEnter(*rival.collider);
    trigger->OnTriggerEnter(*prop.collider);
    rt.Steps(3);
    EXPECT_FALSE(trigger->target);
    EXPECT_FALSE(trigger->targetControlled);
    EXPECT_FLOAT_EQ(rival.body->angularDrag(), 0.5f);
}

// The turn ends with the rotation held at its final value for the last 0.1 s and the angular drag
// back; entering again (after a respawn) gives the same turn, from the configured angle, with a
// fresh forecast.
TEST(RotateTriggers, HoldsTheEndAndReArms) {
    test::Runtime rt;
    auto* trigger = Trigger<RotateTriggerRoll>();
    Body car = Launched("Player", {0, 6, 0}, Quaternion(1, 0, 0, 0), {0, 8, 20});
    rt.Step();
    for (int entry = 0; entry < 2; ++entry) {
        car.body->SetPosition({0, 6, 0});
        car.body->SetRotation(Quaternion(1, 0, 0, 0));
        car.body->SetVelocity({0, 8, 20});
        trigger->OnTriggerEnter(*car.collider);
        rt.Steps(3);
        ASSERT_TRUE(trigger->targetControlled) << entry;
        EXPECT_NEAR(trigger->totalAngleRotate, 720, 0.1f) << entry;
        const size_t points = trigger->points.size();
        EXPECT_GT(points, 10u);
        bool held = false;
        Quaternion last = car.body->rotation();
        for (int i = 0; i < 1000 && trigger->targetControlled; ++i) {
            rt.Step();
            if (trigger->time >= trigger->rotateTime + Time::fixedDeltaTime()) {
                EXPECT_LT(Quat::Angle(last, car.body->rotation()), 0.5f) << trigger->time;
                EXPECT_FLOAT_EQ(trigger->previousAngle, trigger->totalAngleRotate);
                held = true;
            }
            last = car.body->rotation();
        }
        EXPECT_TRUE(held) << entry;
        EXPECT_FALSE(trigger->targetControlled);
        EXPECT_FLOAT_EQ(car.body->angularDrag(), 0.5f);
        EXPECT_EQ(trigger->points.size(), points) << entry;
    }
}

}  // namespace
