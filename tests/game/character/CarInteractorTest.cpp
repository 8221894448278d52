#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "game/character/AnimationEventReceiver.hpp"
#include "game/character/CarInteractable.hpp"
#include "game/character/CarInteractor.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// The walk around a car to its driver's door (on the car's left), for a car turned 30 degrees
// and a footprint off the car's origin.
TEST(CarInteractorRoute, GoesAroundTheCarToTheDoor) {
    test::Runtime rt;
    auto* car = SceneObject::Create("Car");
    car->transform().SetPositionAndRotation({5, 0.5f, 3}, Quat::Euler(0, 30, 0));
    const Bounds footprint({0.1f, 0.2f, 0.3f}, {1.8f, 1.0f, 4.2f});  // half-size 0.9 x 2.1
    const Vector3 c = footprint.center, e = footprint.extents;
    const float height = 0.05f;
    auto corner = [&](float x, float z) {
        Vector3 w = car->transform().TransformPoint(Vector3(x, c.y, z));
        return Vector3(w.x, height, w.z);
    };
    const Vector3 A = corner(c.x - e.x - 0.75f, c.z - e.z - 0.75f), B = corner(c.x - e.x - 0.75f, c.z + e.z + 0.75f);
    const Vector3 F = corner(c.x + e.x + 0.75f, c.z + e.z + 0.75f), D = corner(c.x + e.x + 0.75f, c.z - e.z - 0.75f);
    const Vector3 S = car->transform().TransformPoint({-1.6f, -0.45f, -0.4f});

    struct Case {
        const char* where;
        Vector3 local;  // the character, in the car's frame
        std::vector<Vector3> route;
    } cases[] = {
        {"left side", {-3, 0, 0.5f}, {S}},
        {"behind", {0.2f, 0, -5}, {A, S}},
        {"behind on the right", {2, 0, -4}, {A, S}},
        {"in front", {-0.2f, 0, 5}, {B, S}},
        {"right, nearer the front", {3, 0, 1.5f}, {F, B, S}},
        {"right, nearer the rear", {3, 0, -1.5f}, {D, A, S}},
    };
    for (const Case& k : cases) {
        Vector3 p = car->transform().TransformPoint(k.local);
        p.y = height;
        std::vector<Vector3> route = CarInteractor::RouteToDoor(p, car->transform(), footprint, S);
        ASSERT_EQ(route.size(), k.route.size()) << k.where;
        for (size_t i = 0; i < route.size(); ++i) EXPECT_TRUE(Near(route[i], k.route[i])) << k.where << " point " << i;
    }
}

// A door hinged at its pivot: it follows the hand only between the two clip events, smoothed at
// 30 per second, and always closes back to rest.
class Door : public ::testing::Test {
protected:
    Door() {
        auto* carObject = SceneObject::Create("Car Interactable");
        car = carObject->AddComponent<CarInteractable>();
        auto* pivot = SceneObject::Create("Door Pivot", &carObject->transform());
        pivot->transform().SetLocalPosition({-1, 0, 1});
        door = &SceneObject::Create("Door", &pivot->transform())->transform();
        car->doorPivot = &pivot->transform();
        hand = &SceneObject::Create("Hand")->transform();
    }
    float DoorAngle() const {
        float a = Quat::EulerAngles(door->localRotation()).y;
        return a > 180 ? a - 360 : a;
    }
    test::Runtime rt;
    CarInteractable* car = nullptr;
    Transform* door = nullptr;
    Transform* hand = nullptr;
};

TEST_F(Door, FollowsTheHandBetweenTheEventsAndClosesByTween) {
    // The hand 1 m out to the left of the hinge and 1 m behind it: the door wants 45 degrees.
    hand->SetPosition({-2, 0, 0});
    rt.Step(0.02);
    car->OpenDoor(hand, true);
    EXPECT_TRUE(car->isOpenningDoor);
    // The first step runs at once, with the frame's time.
    EXPECT_NEAR(DoorAngle(), 45 * 0.6f, 0.01f);
    rt.Step(0.02);
    EXPECT_NEAR(DoorAngle(), 45 * (1 - 0.4f * 0.4f), 0.01f);
    rt.Steps(20, 0.02);
    EXPECT_NEAR(DoorAngle(), 45, 0.01f);

    car->OpenDoor(hand, false);
    hand->SetPosition({-1, 0, 0});  // straight out: 90 degrees, no longer followed
    rt.Steps(5, 0.02);
    EXPECT_FALSE(car->isOpenningDoor);
    EXPECT_NEAR(DoorAngle(), 45, 0.01f);

    car->CloseDoor();
    rt.Steps(10, 0.021);  // 0.21 s, half the tween: out-quad has gone three quarters of the way
    EXPECT_NEAR(DoorAngle(), 45 * 0.25f, 0.5f);
    rt.Steps(11, 0.021);
    EXPECT_NEAR(DoorAngle(), 0, 0.01f);
}

TEST(AnimationEventReceiver, ForwardsTheClipEventsByName) {
    test::Runtime rt;
    auto* receiver = SceneObject::Create("Model")->AddComponent<AnimationEventReceiver>();
    std::vector<std::string> heard;
    receiver->OnOpenDoor = [&](int v) { heard.push_back("open " + std::to_string(v)); };
    receiver->OnCloseDoor = [&] { heard.push_back("close"); };
    receiver->OnEnterCarDone = [&] { heard.push_back("entered"); };
    receiver->OnExitCarDone = [&] { heard.push_back("exited"); };
    AnimationEvent e;
    for (const char* name : {"AnimationEvent_OpenDoor", "AnimationEvent_CloseDoor", "AnimationEvent_OnEnterCarDone",
                             "AnimationEvent_OnExitCarDone"}) {
        e.intParameter = 1;
        EXPECT_TRUE(receiver->InvokeAnimationEvent(name, e)) << name;
    }
    EXPECT_FALSE(receiver->InvokeAnimationEvent("AnimationEvent_Wave", e));
    EXPECT_EQ(heard, (std::vector<std::string>{"open 1", "close", "entered", "exited"}));
}

}  // namespace
