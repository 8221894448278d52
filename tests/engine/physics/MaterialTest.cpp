/*
 * Checks how friction and bounciness on a material show up in motion, and how two materials
 * combine. The slope and bounce tests take their numbers from parameter tables, put a shared
 * material on the colliders and measure distance or height after stepping. The last test needs no
 * simulation and calls the material directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quat.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

// A box should rest while tan(angle) is below the static value; the dynamic value matters once it
// moves.
struct SlopeCase {
    float angle;           // degrees
    float staticFriction;  // both surfaces
    float dynamicFriction;
    bool slides;
};
class SlopeTest : public ::testing::TestWithParam<SlopeCase> {};

// A box resting on a slope stays below the static friction angle and slides above it.
TEST_P(SlopeTest, BoxRestsBelowTheFrictionAngleAndSlidesAbove) {
    test::Runtime rt;
    const SlopeCase& c = GetParam();
    // Both surfaces share it, so averaging, minimum and maximum all give the same friction.
    auto material = std::make_shared<PhysicMaterial>("Slope");
    material->staticFriction = c.staticFriction;
    material->dynamicFriction = c.dynamicFriction;
    Quaternion tilt = Quat::AngleAxis(c.angle, Vec3::forward);
    SceneObject* slope = test::StaticBox("Slope", Vector3(0), Vector3(40, 1, 10), tilt);
    slope->GetComponent<Collider>()->SetSharedMaterial(material);
    Vector3 up = tilt * Vec3::up;
    // Half the slope's thickness plus half the box, 0.5 + 0.5, puts the box right on the surface
    // along its normal.
    Rigidbody* box = test::DynamicBox("Box", up * 1.0f, Vector3(1), 5.f);
    // The builder leaves the box upright; without this it would start with an edge inside the
    // slope.
    box->transform().SetRotation(tilt);
    box->GetComponent<Collider>()->SetSharedMaterial(material);
    rt.Steps(25);  // settle onto the surface
    Vector3 start = box->transform().position();
    // Two seconds. At 40 degrees with friction 0.6 the box gains about 1.8 m/s², so it slides over
    // 3 m, far past the 0.5 limit.
    rt.Steps(100);
    float moved = glm::length(box->transform().position() - start);
    if (c.slides) EXPECT_GT(moved, 0.5f) << "angle " << c.angle;
    else EXPECT_LT(moved, 0.02f) << "angle " << c.angle;
}

// tan(31°) = 0.6; the dynamic value alone would let 25° and 28° slide.
INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         ::testing::Values(SlopeCase{10, 0.6f, 0.6f, false}, SlopeCase{25, 0.6f, 0.6f, false},
                                           SlopeCase{40, 0.6f, 0.6f, true}, SlopeCase{28, 0.6f, 0.3f, false},
                                           SlopeCase{35, 0.6f, 0.3f, true}, SlopeCase{10, 0.f, 0.f, true}));

// Height goes with the square of the rebound speed: bounciness 0.5 should return about 0.25 of the
// drop, the middle of its range.
struct BounceCase {
    float bounciness;
    float minRatio, maxRatio;  // rebound height over drop height
};
class BounceTest : public ::testing::TestWithParam<BounceCase> {};

TEST_P(BounceTest, ReboundFollowsBounciness) {
    test::Runtime rt;
    auto material = std::make_shared<PhysicMaterial>("Bouncy");
    material->bounciness = GetParam().bounciness;
    // The floor has no material set here, and Maximum keeps its value from pulling the ball's
    // down.
    material->bounceCombine = PhysicMaterialCombine::Maximum;
    test::Floor();
    Rigidbody* ball = test::DynamicSphere("Ball", Vector3(0, 2.5f, 0), 0.5f);
    ball->SetAngularDrag(0);
    ball->GetComponent<Collider>()->SetSharedMaterial(material);
    // Fall, then find the top of the first rebound.
    bool bounced = false;
    // Height of the ball's lowest point, hence the radius taken off below.
    float top = 0;
    for (int i = 0; i < 150; ++i) {
        rt.Step();
        float vy = ball->velocity().y;
        // The threshold skips tiny upward speeds from contact solving. A ball that never bounces
        // leaves top at 0, which gives ratio 0.
        if (vy > 0.05f) bounced = true;
        if (bounced) top = std::max(top, ball->transform().position().y - 0.5f);
        if (bounced && vy < 0) break;
    }
    // The centre starts at 2.5 with radius 0.5, so the drop is 2.
    float ratio = top / 2.f;
    EXPECT_GE(ratio, GetParam().minRatio);
    EXPECT_LE(ratio, GetParam().maxRatio);
}

INSTANTIATE_TEST_SUITE_P(Values, BounceTest,
                         ::testing::Values(BounceCase{0.f, 0.f, 0.02f}, BounceCase{0.5f, 0.15f, 0.35f},
                                           BounceCase{1.f, 0.8f, 1.1f}));

TEST(PhysicMaterialTest, CombineTakesTheStrongerModeAndIdsAreStable) {
    // Where the two modes differ one wins, in rising order Average, Minimum, Multiply, Maximum. So
    // Minimum with Multiply gives 0.2 * 0.6 = 0.12.
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Average, 0.6f, PhysicMaterialCombine::Average), 0.4f);
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Minimum, 0.6f, PhysicMaterialCombine::Average), 0.2f);
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Minimum, 0.6f, PhysicMaterialCombine::Multiply), 0.12f);
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Maximum, 0.6f, PhysicMaterialCombine::Multiply), 0.6f);
    PhysicMaterial a("Asphalt");
    PhysicMaterial copy(a);
    // A copy is a material of its own with a new ID, while editing a field keeps the ID.
    EXPECT_NE(a.GetInstanceID(), copy.GetInstanceID());
    int id = a.GetInstanceID();
    a.dynamicFriction = 1;
    EXPECT_EQ(a.GetInstanceID(), id);
}

}  // namespace
}  // namespace eng
