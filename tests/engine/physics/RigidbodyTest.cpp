/*
 * Checks a body's motion against formulas worked out by hand: gravity, drag, force modes,
 * constraints, centre of mass, sleep and copying. The tests rely on a difference in timing.
 * Impulses, velocity changes, sleep calls and SetPosition show at once, while continuous forces,
 * MovePosition and drag show after a step. Gravity or angular drag is switched off where it would
 * disturb the expected number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

// Must equal the runtime's fixed step, since the expected values are computed from it.
constexpr float kDt = 0.02f;

TEST(RigidbodyTest, FreeFallGainsGravityEachFixedStep) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicSphere("Ball", Vector3(0, 100, 0), 0.5f);
    const float g = 9.81f;
    for (int n = 1; n <= 50; ++n) {
        rt.Step();
        // Semi-implicit Euler: velocity first, then position with the new velocity.
        ASSERT_NEAR(rb->velocity().y, -g * kDt * n, 1e-3f) << "step " << n;
        // The sum 1 + 2 + ... + n gives n(n + 1) / 2. After 50 steps the fall is 9.81 * 0.0004 *
        // 1275 = 5.003, not the 4.905 of the exact curve.
        ASSERT_NEAR(rb->transform().position().y, 100.f - g * kDt * kDt * n * (n + 1) / 2.f, 1e-3f) << "step " << n;
    }
    EXPECT_NEAR(rb->velocity().x, 0.f, 1e-6f);
}

TEST(RigidbodyTest, GravitySwitchAndWorldGravity) {
    test::Runtime rt;
    Rigidbody* floating = test::DynamicSphere("Floating", Vector3(0, 10, 0), 0.5f);
    floating->SetUseGravity(false);
    Rigidbody* sideways = test::DynamicSphere("Sideways", Vector3(10, 10, 0), 0.5f);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    // Set after the bodies exist, so it must reach them too.
    Physics::SetGravity(Vector3(2, 0, 0));
    rt.Steps(10);
    EXPECT_EQ(floating->transform().position(), Vector3(0, 10, 0));
    // 2 m/s² over ten steps of 0.02 s gives 0.4 m/s.
    EXPECT_NEAR(sideways->velocity().x, 2 * kDt * 10, 1e-4f);
    EXPECT_NEAR(sideways->velocity().y, 0, 1e-6f);
}

// Each step multiplies speed by 1 - 0.02 * drag. Drag 5 gives 0.9 and so 9 m/s; drag 500 would
// give -9, which the clamp turns into a stop instead of a reversal.
struct DragCase {
    float drag;
    float expected;  // speed after one step from 10 m/s
};
class DragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragTest, DampsByOneMinusDtTimesDragClampedEachStep) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f);
    rb->SetUseGravity(false);
    rb->SetDrag(GetParam().drag);
    rb->SetAngularDrag(GetParam().drag);
    rb->SetVelocity(Vector3(10, 0, 0));
    rb->SetAngularVelocity(Vector3(0, 5, 0));
    rt.Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expected, 1e-4f);
    // Spin starts at 5, half the linear speed, and follows the same rule, so half the expected
    // value fits.
    EXPECT_NEAR(rb->angularVelocity().y, GetParam().expected / 2, 1e-4f);
    rt.Step();
    float k = std::clamp(1 - kDt * GetParam().drag, 0.f, 1.f);
    // The second step applies the factor again to the reduced speed, hence k squared.
    EXPECT_NEAR(rb->velocity().x, 10 * k * k, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rule, DragTest,
                         ::testing::Values(DragCase{0, 10}, DragCase{0.12f, 10 * (1 - 0.02f * 0.12f)},
                                           DragCase{5, 10 * 0.9f}, DragCase{50, 0}, DragCase{500, 0}));

// Force and Impulse divide by mass or inertia, the other two do not; Force and Acceleration are
// also scaled by the step time. For force 10 on 2 kg that makes 0.1, 0.2, 5 and 10 m/s in table
// order.
struct ForceCase {
    ForceMode mode;
    float expectedVelocity;  // after one step, force 10 on a 2 kg body
    float expectedSpin;      // after one step, torque 1 along y
};
class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicBox("Box", Vector3(0, 10, 0), Vector3(1), 2.f);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddForce(Vector3(10, 0, 0), GetParam().mode);
    rb->AddTorque(Vector3(0, 1, 0), GetParam().mode);
    rt.Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, GetParam().expectedSpin, 1e-3f);
    // Continuous modes last one step only.
    rt.Step();
    // A force that stayed on would have doubled the speed to 0.2 in the Force case.
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
}

// A unit box of 2 kg has inertia 2/6 about each axis.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.f / 2 * kDt, 1.f / (2.f / 6) * kDt},
                                           ForceCase{ForceMode::Acceleration, 10.f * kDt, 1.f * kDt},
                                           ForceCase{ForceMode::Impulse, 10.f / 2, 1.f / (2.f / 6)},
                                           ForceCase{ForceMode::VelocityChange, 10.f, 1.f}));

TEST(RigidbodyTest, ForceAtPointAddsSpinAndPointVelocityFollows) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicBox("Box", Vector3(0, 10, 0), Vector3(1), 1.f);
    rb->SetUseGravity(false);
    // The point is 1 m to the side of the centre, so the impulse both pushes and turns. No step
    // follows, as impulses act at once.
    rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 10, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 1.f, 1e-5f);
    // An impulse at +x pushing +z turns the body about -y.
    EXPECT_LT(rb->angularVelocity().y, 0.f);
    Vector3 atCentre = rb->GetPointVelocity(rb->worldCenterOfMass());
    EXPECT_NEAR(glm::length(atCentre - rb->velocity()), 0.f, 1e-5f);
    Vector3 atSide = rb->GetPointVelocity(Vector3(1, 10, 0));
    // With inertia 1/6 the spin is about -6 rad/s, which adds 6 m/s at the side to the 1 m/s of
    // the centre.
    EXPECT_GT(atSide.z, atCentre.z);
    // Takes the point in the body's space; the body is unrotated at (0, 10, 0), so this is the
    // same place as above.
    EXPECT_NEAR(rb->GetRelativePointVelocity(Vector3(1, 0, 0)).z, atSide.z, 1e-5f);
}

TEST(RigidbodyTest, RelativeForceUsesTheBodysAxes) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicBox("Box", Vector3(0, 10, 0), Vector3(1));
    rb->SetUseGravity(false);
    rb->transform().SetRotation(Quat::AngleAxis(90, Vec3::up));
    // The step comes between the two so that the body has its new rotation when the force is
    // turned into world space.
    rt.Step();
    // After a quarter turn about y the body's z axis points along world x, so the whole push shows
    // up there.
    rb->AddRelativeForce(Vector3(0, 0, 3), ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().x, 3.f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0.f, 1e-4f);
}

TEST(RigidbodyTest, KinematicBodyIgnoresVelocityWritesAndMovesByMovePosition) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicBox("Platform", Vector3(0, 1, 0), Vector3(2, 0.2f, 2));
    rb->SetIsKinematic(true);
    // Both this and the impulse must leave no trace, not even one that shows up after the step.
    rb->SetVelocity(Vector3(5, 0, 0));
    rb->AddForce(Vector3(100, 0, 0), ForceMode::Impulse);
    rt.Step();
    EXPECT_EQ(rb->velocity(), Vector3(0.f));
    EXPECT_EQ(rb->transform().position(), Vector3(0, 1, 0));
    rb->MovePosition(Vector3(0.1f, 1, 0));
    rt.Step();
    EXPECT_NEAR(rb->transform().position().x, 0.1f, 1e-5f);
    // The body gets its speed from the move itself: 0.1 m in 0.02 s is 5 m/s.
    EXPECT_NEAR(rb->velocity().x, 0.1f / kDt, 1e-3f);
}

TEST(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f);
    rt.Steps(5);
    Vector3 v = rb->velocity();
    rb->transform().SetPosition(Vector3(20, 50, 0));
    rt.Step();
    EXPECT_NEAR(rb->transform().position().x, 20.f, 1e-4f);
    // One step of falling takes just about 0.02 m, so anything near 50 means that the jump held.
    EXPECT_GT(rb->transform().position().y, 49.f);
    EXPECT_LT(rb->velocity().y, v.y);  // kept its speed and went on falling
    // Unlike MovePosition this needs no step, and body and transform agree right away.
    rb->SetPosition(Vector3(-5, 5, 0));
    EXPECT_EQ(rb->position(), Vector3(-5, 5, 0));
    EXPECT_EQ(rb->transform().position(), Vector3(-5, 5, 0));
}

TEST(RigidbodyTest, FreezeConstraintsHoldAxes) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicBox("Box", Vector3(0, 10, 0), Vector3(1));
    // Gravity is still on, so the frozen y axis has to resist both it and the push.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->AddForce(Vector3(1, 1, 0), ForceMode::VelocityChange);
    rb->AddTorque(Vector3(1, 1, 1), ForceMode::VelocityChange);
    rt.Steps(10);
    EXPECT_NEAR(rb->transform().position().y, 10.f, 1e-5f);
    EXPECT_GT(rb->transform().position().x, 0.1f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.f, 1e-6f);
    // The body is still sliding along x here, so freezing must also stop motion already under way.
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    Vector3 p = rb->transform().position();
    rt.Steps(10);
    EXPECT_EQ(rb->transform().position(), p);
}

TEST(RigidbodyTest, MaximumAngularVelocityCapsSpin) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicBox("Box", Vector3(0, 10, 0), Vector3(1));
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->SetMaxAngularVelocity(6);
    // Asks for 100 rad/s; the cap cuts the speed but not the direction.
    rb->AddTorque(Vector3(0, 100, 0), ForceMode::VelocityChange);
    rt.Step();
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 6.f, 1e-3f);
}

TEST(RigidbodyTest, CentreOfMassFollowsCollidersUntilSet) {
    test::Runtime rt;
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetPosition(Vector3(0, 5, 0));
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    SceneObject* front = SceneObject::Create("Front", &car->transform());
    front->transform().SetLocalPosition(Vector3(0, 0, 1));
    front->AddComponent<BoxCollider>();
    // The child box, added after the body, is the only shape, so its centre at z = 1 becomes the
    // centre of mass without a step.
    EXPECT_NEAR(rb->centerOfMass().z, 1.f, 1e-5f);
    EXPECT_NEAR(rb->worldCenterOfMass().z, 1.f, 1e-5f);
    rb->SetCenterOfMass(Vector3(0, -0.5f, 0));
    // The car stands at y = 5, so a local -0.5 becomes 4.5.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 4.5f, 1e-5f);
    rt.Steps(5);
    // The object's own pose does not drift because of where the mass sits.
    EXPECT_NEAR(glm::length(car->transform().position() - Vector3(0, 5, 0)), 0.f, 1e-5f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().z, 1.f, 1e-5f);
}

TEST(RigidbodyTest, SleepsAtRestAndWakes) {
    test::Runtime rt;
    test::Floor();
    Rigidbody* rb = test::DynamicBox("Box", Vector3(0, 0.5f, 0), Vector3(1));
    // Four seconds at rest on the floor let the body fall asleep by itself; from here on each call
    // must change the state at once.
    rt.Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    rt.Step();
    // 5 m/s less one step of gravity lifts the box by about 0.096 to nearly 0.6, so waking really
    // set it moving.
    EXPECT_GT(rb->transform().position().y, 0.55f);
}

TEST(RigidbodyTest, InstantiatedCopyGetsItsOwnBodyWithTheSettings) {
    test::Runtime rt;
    Rigidbody* rb = test::DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f, 3.f);
    rb->SetDrag(0.5f);
    // Mass and drag differ from what a new body would be given here, so equal values show that
    // they were copied.
    Rigidbody* copy = Instantiate(*rb, Vector3(5, 10, 0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->native(), rb->native());
    EXPECT_EQ(copy->mass(), 3.f);
    EXPECT_EQ(copy->drag(), 0.5f);
    rt.Steps(10);
    EXPECT_NEAR(copy->transform().position().x, 5.f, 1e-5f);
    // The copy must be simulated on its own, not just hold the settings.
    EXPECT_LT(copy->transform().position().y, 10.f);
}

TEST(RigidbodyTest, TemplateBodiesStayOutOfTheSimulation) {
    test::Runtime rt;
    SceneObject* t = rt.runtime().CreateTemplate("BallTemplate");
    t->AddComponent<SphereCollider>();
    Rigidbody* rb = t->AddComponent<Rigidbody>();
    // Components on a template keep their settings but get no native object, so they neither move
    // nor answer queries.
    EXPECT_EQ(rb->native(), nullptr);
    EXPECT_EQ(t->GetComponent<SphereCollider>()->native(), nullptr);
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0), 1.f));
}

}  // namespace
}  // namespace eng
