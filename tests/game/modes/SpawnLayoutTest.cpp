#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/modes/SpawnPositionPlatform.hpp"
#include "game/modes/SpawnPositionRamp.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using eng::Quaternion;
using eng::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b, const char* what, int i) {
    EXPECT_NEAR(glm::length(a - b), 0.f, 1e-3f) << what << " " << i << ": (" << a.x << ", " << a.y << ", " << a.z
                                                << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Heading of a rotation about world up, in (-180, 180].
float Yaw(const Quaternion& q) {
    Vector3 f = q * eng::Vec3::forward;
    return glm::degrees(std::atan2(f.x, f.z));
}

struct Layout {
    std::vector<Vector3> characters, cars;
    std::vector<Quaternion> characterRotations, carRotations;
};

template <class S>
Layout LayOut(const S& s, Vector3 p, Quaternion q, int cars) {
    Layout l;
    s.GetPointAt(p, q, l.characters, l.characterRotations, l.cars, l.carRotations, cars);
    return l;
}

// The arc: angles (i - n/2 + 0.5) x spacing with real division, every car facing the arc's centre
// ahead of the layout, the middle one carBackOffset behind it.
TEST(SpawnPositionPlatform, CarsStandOnAnArcFacingItsCentre) {
    SpawnPositionPlatform s;
    s.carSpacingAngle = 10;
    s.carPlaceRadius = 30;
    s.carBackOffset = 4;
    struct Case {
        int count;
        std::vector<float> angles;
    } cases[] = {{5, {-20, -10, 0, 10, 20}}, {4, {-15, -5, 5, 15}}, {6, {-25, -15, -5, 5, 15, 25}}, {1, {0}}, {0, {}}};
    const Vector3 p(3, 1, -2);
    const Quaternion q = eng::Quat::Euler(0, 90, 0);  // facing +x
    const Vector3 f = q * eng::Vec3::forward, centre = p + f * (s.carPlaceRadius - s.carBackOffset);
    for (const Case& c : cases) {
        Layout l = LayOut(s, p, q, c.count);
        ASSERT_EQ(l.cars.size(), c.angles.size()) << c.count;
        for (size_t i = 0; i < c.angles.size(); ++i) {
            EXPECT_NEAR(s.CarAngle(int(i), c.count), c.angles[i], 1e-4f) << c.count << " cars, car " << i;
            EXPECT_NEAR(Yaw(l.carRotations[i]), 90 + c.angles[i], 1e-3f) << c.count << " cars, car " << i;
            EXPECT_NEAR(glm::length(l.cars[i] - centre), s.carPlaceRadius, 1e-3f) << i;
            ExpectNear(centre, l.cars[i] + (l.carRotations[i] * eng::Vec3::forward) * s.carPlaceRadius, "faces", int(i));
        }
    }
    Layout odd = LayOut(s, p, q, 5);
    ExpectNear(odd.cars[2], p - f * s.carBackOffset, "middle car", 2);
    EXPECT_TRUE(LayOut(s, p, q, -3).cars.empty());
}

// Four characters in a row across, behind the layout, character 0 on the right, all facing forward.
TEST(SpawnPositionPlatform, CharactersStandInARowBehind) {
    SpawnPositionPlatform s;  // back distance 24, spacing 2
    const Vector3 p(0, 0, 10);
    Layout l = LayOut(s, p, eng::Quat::identity, 5);
    ASSERT_EQ(l.characters.size(), 4u);
    const float xs[] = {3, 1, -1, -3};
    for (int k = 0; k < 4; ++k) {
        ExpectNear(l.characters[size_t(k)], Vector3(xs[k], 0, -14), "character", k);
        EXPECT_NEAR(Yaw(l.characterRotations[size_t(k)]), 0, 1e-4f);
    }
}

// Cars two abreast, row by row; characters 0-3 beside cars 0-3, each toward the middle.
TEST(SpawnPositionRamp, GridTwoWideWithCharactersBesideTheFirstFour) {
    SpawnPositionRamp s;
    s.carHorizontalPadding = 3;
    s.carVerticalPadding = 8;
    s.carBackOffset = 2;
    s.characterHorizontalOffset = 1.5f;
    s.characterVerticalOffset = 1;
    const Vector3 p(10, 2, 0);
    const Quaternion q = eng::Quat::Euler(0, 180, 0);  // facing -z, right is -x
    Layout l = LayOut(s, p, q, 6);
    const Vector3 cars[] = {{7, 2, 2}, {13, 2, 2}, {7, 2, 10}, {13, 2, 10}, {7, 2, 18}, {13, 2, 18}};
    ASSERT_EQ(l.cars.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ExpectNear(l.cars[size_t(i)], cars[i], "car", i);
        EXPECT_NEAR(std::abs(Yaw(l.carRotations[size_t(i)])), 180, 1e-3f);
    }
    const Vector3 characters[] = {{8.5f, 2, 3}, {11.5f, 2, 3}, {8.5f, 2, 11}, {11.5f, 2, 11}};
    ASSERT_EQ(l.characters.size(), 4u);
    for (int i = 0; i < 4; ++i) ExpectNear(l.characters[size_t(i)], characters[i], "character", i);

    // Fewer than four cars: the slots without a car keep a defined pose.
    Layout two = LayOut(s, p, q, 2);
    ExpectNear(two.characters[1], characters[1], "character", 1);
    for (int i = 2; i < 4; ++i) {
        ExpectNear(two.characters[size_t(i)], Vector3(0.f), "empty slot", i);
        EXPECT_FLOAT_EQ(two.characterRotations[size_t(i)].w, 1);
    }
}

// The layout reads its own transform.
TEST(SpawnPosition, GetPointUsesTheObjectsPose) {
    eng::test::Runtime rt;
    auto* o = eng::SceneObject::Create("Spawn");
    o->transform().SetPositionAndRotation({5, 0, 5}, eng::Quat::Euler(0, 90, 0));
    auto* s = o->AddComponent<SpawnPositionPlatform>();
    std::vector<Vector3> cp, carP;
    std::vector<Quaternion> cr, carR;
    s->GetPoint(cp, cr, carP, carR, 1);
    ExpectNear(carP[0], {5, 0, 5}, "car", 0);
    ExpectNear(cp[0], {-19, 0, 2}, "character", 0);
}

// The zoom point sits 5 above the anchor, looking back over it.
TEST(LevelIntro, FixZoomPositionLooksBackOverTheAnchor) {
    eng::test::Runtime rt;
    auto* intro = eng::SceneObject::Create("Intro")->AddComponent<LevelIntro>();
    eng::SceneObject::Create("First", &intro->transform());
    auto* zoom = eng::SceneObject::Create("Zoom", &intro->transform());
    auto* anchor = eng::SceneObject::Create("Anchor");
    anchor->transform().SetPositionAndRotation({1, 2, 3}, eng::Quat::Euler(0, 30, 0));
    intro->FixZoomPosition(anchor->transform());
    ExpectNear(zoom->transform().position(), {1, 7, 3}, "zoom", 0);
    EXPECT_NEAR(Yaw(zoom->transform().rotation()), -150, 1e-3f);
}

}  // namespace
