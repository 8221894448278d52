// What a stunt car asks of the wheels: ground under every wheel on any size of ground, parking
// on slopes, ramps and landings at speed, and drifts.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace eng
