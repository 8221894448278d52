#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/modes/CarSpinHandler.hpp"
#include "game/modes/stunts/SpinningController.hpp"
#include "game/modes/stunts/SpinningDropPlane.hpp"
#include "game/modes/stunts/SpinningTrigger.hpp"
#include "tests/game/modes/triggers/TriggerFixture.hpp"

namespace {
using namespace eng;

// A car launched from inside a spin trigger (up and forward, gravity scale 1.5) towards a drop
// plane tilted 10 degrees, 20 m ahead on the ground.
class Spin : public triggertest::TriggerTest {
protected:
    void SetUpJump(SpinType type, bool withSurface, float bias = 0) {
        car = triggertest::Car("Car", {0, 5, 0}, {0, 6, 15}, {-1.f, 1.f});
        car->gravityScale = 1.5f;
        car->rigid->SetDrag(0.05f);
        handler = car->sceneObject().AddComponent<CarSpinHandler>();
        handler->Init(*car);

        auto* planeObject = SceneObject::Create("Drop Plane");
        planeObject->transform().SetPositionAndRotation({0, 0, 20}, Quat::Euler(-10, 0, 0));
        plane = planeObject->AddComponent<SpinningDropPlane>();
        plane->width = 10;
        plane->height = 20;
        if (withSurface) {
            auto* ground = SceneObject::Create("Landing");
            ground->transform().SetPositionAndRotation({0, -0.5f, 20}, Quat::Euler(-5, 0, 0));
            ground->AddComponent<BoxCollider>()->SetSize({10, 1, 30});
            plane->againstCollider = ground->GetComponent<BoxCollider>();
            surfaceUp = ground->transform().rotation() * Vec3::up;
        }
        auto* configObject = SceneObject::Create("Spin");
        controller = configObject->AddComponent<SpinningController>();
        controller->dropPlane = plane;
        controller->spinType = type;
        controller->spinDirection = SpinDirection::Clockwise;
        controller->rotateTurnCount = 2;
        controller->spinTimeBias = bias;
        controller->gravityScale = 1;
        trigger = triggertest::Volume<SpinningTrigger>({0, 5, 0}, {6, 6, 6});
        trigger->spinningController = controller;
    }
    bool BelowPlane() const {
        return glm::dot(car->rigid->position() - plane->transform().position(),
                        plane->transform().rotation() * Vec3::up) < 0;
    }
    KVD_CarController* car = nullptr;
    CarSpinHandler* handler = nullptr;
    SpinningDropPlane* plane = nullptr;
    SpinningController* controller = nullptr;
    SpinningTrigger* trigger = nullptr;
    Vector3 surfaceUp{0.f};
};

// Two clockwise turns of roll on a linear curve: the car turns 720 degrees about the slerped forward,
// is in the landing orientation at the predicted touchdown, and gets its gravity scale and drag back
// once it is down after half the spin.
TEST_F(Spin, TwoRollTurnsLandSquareAndGiveTheCarBack) {
    for (bool withSurface : {false, true}) {
        SCOPED_TRACE(withSurface ? "against the landing collider" : "on the drop plane");
        SetUpJump(SpinType::Roll, withSurface);
        rt.Step();  // the trigger
        EXPECT_TRUE(car->isSpinning);
        EXPECT_FLOAT_EQ(car->gravityScale, 1);
        rt.Step();  // the start routine
        ASSERT_TRUE(handler->enabled());
        EXPECT_FLOAT_EQ(handler->totalAngleRotate, 720);
        float turned = 0, previous = 0;
        bool atTarget = false;
        for (int i = 0; i < 400 && car->isSpinning; ++i) {
            rt.Step();
            const float t = std::min(handler->time / handler->spinTime, 1.f);
            const Quaternion base = Quat::Slerp(handler->startRotation, handler->targetRotation, t);
            float angle;
            Vector3 axis;
            Quat::ToAngleAxis(car->rigid->rotation() * Quat::Inverse(base), angle, axis);
            const Vector3 forward = Vec3::Slerp(handler->startForward, handler->targetForward, t);
            if (angle > 1e-3f && glm::dot(axis, forward) < 0) angle = 360 - angle;
            float delta = angle - previous;
            if (delta < -180) delta += 360;
            turned += delta;
            previous = angle;
            if (!atTarget && handler->time >= handler->spinTime) {
                atTarget = true;
                const Quaternion want = withSurface ? Quat::LookRotation(plane->transform().rotation() * Vec3::forward, surfaceUp)
                                                    : plane->transform().rotation();
                EXPECT_LT(Quat::Angle(car->rigid->rotation(), want), 2.f);
                EXPECT_NEAR(handler->time, handler->dropTime - Time::fixedDeltaTime(), 0.03f);
            }
            car->isGrounded = BelowPlane() || atTarget;
        }
        EXPECT_TRUE(atTarget);
        EXPECT_GT(handler->spinTime, 1.f);
        EXPECT_NEAR(turned, 720, 5);
        EXPECT_FALSE(car->isSpinning);
        EXPECT_FALSE(handler->enabled());
        EXPECT_FLOAT_EQ(car->gravityScale, 1.5f);
        EXPECT_FLOAT_EQ(car->rigid->drag(), 0.05f);
    }
}

// On the ground before half the spin: the spin goes on, still scripted.
TEST_F(Spin, AnEarlyLandingDoesNotEndIt) {
    SetUpJump(SpinType::Pitch, false);
    rt.Steps(2);
    car->isGrounded = true;
    const Quaternion before = car->rigid->rotation();
    rt.Steps(5);
    EXPECT_TRUE(car->isSpinning);
    EXPECT_TRUE(handler->enabled());
    EXPECT_GT(Quat::Angle(before, car->rigid->rotation()), 5.f);
}

// No spin without a landing to aim at: an inactive plane, or none within the forecast's reach.
TEST_F(Spin, WithoutALandingTheCarIsLeftAlone) {
    for (int c = 0; c < 2; ++c) {
        SetUpJump(SpinType::Yaw, false);
        if (c == 0) plane->sceneObject().SetActive(false);
        else controller->maxPredictTime = 0.5f;
        rt.Steps(3);
        EXPECT_FALSE(car->isSpinning) << c;
        EXPECT_FALSE(handler->enabled()) << c;
        EXPECT_FLOAT_EQ(car->gravityScale, 1.5f) << c;
    }
}

// A bias that eats the whole forecast still ends the spin; a second start while one runs (the trigger
// again, or another collider) keeps the car's own gravity scale and drag to give back.
TEST_F(Spin, ANegativeBiasAndARestartStillGiveTheCarBack) {
    SetUpJump(SpinType::Roll, false, -100);
    rt.Steps(2);
    EXPECT_GE(handler->spinTime, Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(car->gravityScale, 1);
    handler->SetSpinConfig(*controller);
    handler->StartSpinning();
    rt.Steps(2);
    EXPECT_FLOAT_EQ(handler->previousGravityScale, 1.5f);
    car->isGrounded = true;
    rt.Steps(2);
    EXPECT_FALSE(car->isSpinning);
    EXPECT_FLOAT_EQ(car->gravityScale, 1.5f);
    EXPECT_FLOAT_EQ(car->rigid->drag(), 0.05f);
}

// A yaw spin's nose bobs by the bonus pitch: none at the ends, all of it at the middle.
TEST(SpinMaths, BonusPitchAndDropRectangle) {
    struct {
        float t, bonus;
    } const pitch[] = {{0, 0}, {0.25f, 0.75f}, {0.5f, 1}, {1, 0}};
    for (auto c : pitch) EXPECT_FLOAT_EQ(SpinMotion::EvaluateBonusPitch(c.t), c.bonus) << c.t;

    test::Runtime rt;
    auto* o = SceneObject::Create("Plane");
    o->transform().SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 90, 0));
    auto* plane = o->AddComponent<SpinningDropPlane>();
    plane->width = 4;
    plane->height = 6;
    // Turned 90 degrees: local x is world -z, local z is world x.
    struct {
        Vector3 at;
        bool inside;
    } const points[] = {{{10, 0, 0}, true},   {{10, 5, 2}, true},  {{10, 0, -2}, true}, {{13, 0, 0}, true},
                        {{7, -1, 0}, true},   {{10, 0, 2.1f}, false}, {{13.1f, 0, 0}, false}, {{6, 0, 0}, false}};
    for (auto c : points) EXPECT_EQ(plane->CheckDropPoint(c.at), c.inside) << c.at.x << " " << c.at.z;
}

}  // namespace
