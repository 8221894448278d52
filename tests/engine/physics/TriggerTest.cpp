/*
 * Checks which enter, stay and exit messages reach trigger volumes and the objects crossing them,
 * for bodies, triangle meshes and a character controller. Each test creates a Runtime first,
 * builds its scene inside it, moves something by stepping, and then reads a PhysicsLog, which
 * counts messages by kind and, if asked, by the other object's name. Crossings are sized so that
 * the mover starts clear of the volume, while the removal tests place bodies inside it from the
 * start. Taking an object out of the simulation is expected to raise no exit, unlike moving it
 * out.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsMesh.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

// A trigger volume at the origin, 4 m wide.
SceneObject* Volume(const std::string& name = "Volume") {
    SceneObject* v = test::StaticBox(name, Vector3(0, 0, 0), Vector3(4));
    v->GetComponent<Collider>()->SetIsTrigger(true);
    v->AddComponent<test::PhysicsLog>();
    return v;
}

// A body that glides along x through the volume without gravity.
Rigidbody* Glider(const std::string& name, float startX, float speed) {
    Rigidbody* rb = test::DynamicBox(name, Vector3(startX, 0, 0), Vector3(1));
    // Without gravity a body given speed 0 stays where it was put, which is how the tests below
    // start one inside the volume.
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(speed, 0, 0));
    return rb;
}

struct CompoundCase {
    int colliders;  // on child objects of one body
    bool kinematic;
};
class TriggerPairTest : public ::testing::TestWithParam<CompoundCase> {};

TEST_P(TriggerPairTest, EntersAndLeavesOncePerColliderPair) {
    test::Runtime rt;
    SceneObject* volume = Volume();
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetPosition(Vector3(-6, 0, 0));
    auto* carLog = car->AddComponent<test::PhysicsLog>();
    for (int i = 0; i < GetParam().colliders; ++i) {
        SceneObject* part = SceneObject::Create("Part" + std::to_string(i), &car->transform());
        // Three parts sit at z = -0.6, 0 and 0.6; being 0.5 wide they leave gaps of 0.1 and all
        // pass within the volume's 2 m half width. A single part sits at -0.6.
        part->transform().SetLocalPosition(Vector3(0, 0, (i - 1) * 0.6f));
        part->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
        part->tag = "Vehicle";
    }
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(GetParam().kinematic);
    // Both kinds of body cover 0.2 m a step (10 m/s over 0.02 s), so 60 steps lead from x = -6 to
    // about 6. A part overlaps the volume while |x| < 2.25, some 22 steps.
    for (int i = 0; i < 60; ++i) {
        if (GetParam().kinematic) rb->MovePosition(rb->position() + Vector3(0.2f, 0, 0));
        else rb->SetVelocity(Vector3(10, 0, 0));
        rt.Step();
    }
    // Proves the car came out on the far side; without it a stalled car would show up only as a
    // wrong exit count.
    ASSERT_GT(car->transform().position().x, 5.f);
    auto* log = volume->GetComponent<test::PhysicsLog>();
    int n = GetParam().colliders;
    EXPECT_EQ(log->Count("TriggerEnter"), n);
    EXPECT_EQ(log->Count("TriggerExit"), n);
    EXPECT_GT(log->Count("TriggerStay"), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(log->Count("TriggerEnter", "Part" + std::to_string(i)), 1);
    // The body's object hears about every pair too.
    EXPECT_EQ(carLog->Count("TriggerEnter", "Volume"), n);
    EXPECT_EQ(carLog->Count("TriggerExit", "Volume"), n);
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerPairTest,
                         ::testing::Values(CompoundCase{1, false}, CompoundCase{3, false}, CompoundCase{3, true}));

TEST(TriggerTest, StaticCollidersNeverTriggerEachOther) {
    test::Runtime rt;
    SceneObject* volume = Volume();
    // The wall lies wholly inside the volume, so only the lack of a moving body keeps the log
    // empty.
    test::StaticBox("Wall", Vector3(0), Vector3(1));
    rt.Steps(5);
    EXPECT_TRUE(volume->GetComponent<test::PhysicsLog>()->entries.empty());
}

// A static triangle-mesh slope rising along x, its surface at y = (x + 10) / 2.
SceneObject* Slope() {
    auto mesh = std::make_shared<PhysicsMesh>();
    mesh->vertices = {Vector3(-10, 0, -10), Vector3(10, 10, -10), Vector3(10, 10, 10), Vector3(-10, 0, 10)};
    // Both triangles are wound so that (b - a) x (c - a) points up and out of the slope, along
    // (-1, 2, 0).
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    SceneObject* slope = SceneObject::Create("Slope");
    slope->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    return slope;
}

struct SlopeCase {
    const char* name;
    float height;  // of the box's path
    float roll;    // degrees about the path
    int enters;
};
class TriggerSlopeTest : public ::testing::TestWithParam<SlopeCase> {};

// A trigger box riding on a body across a triangle mesh: inside the mesh's bounds is not enough.
TEST_P(TriggerSlopeTest, BodyBorneBoxTriggersOnlyWhereItCutsTheSurface) {
    test::Runtime rt;
    Slope();
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetPositionAndRotation(Vector3(-8, GetParam().height, 0), Quat::Euler(GetParam().roll, 0, 0));
    SceneObject* volume = SceneObject::Create("Volume", &car->transform());
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetSize(Vector3(1, 1, 3));
    box->SetIsTrigger(true);
    auto* log = volume->AddComponent<test::PhysicsLog>();
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // 80 steps of 0.2 m take the car from x = -8 to 8, where the box's front edge at 8.5 has the
    // surface at 9.25 below it.
    for (int i = 0; i < 80; ++i) {
        rb->MovePosition(rb->position() + Vector3(0.2f, 0, 0));
        rt.Step();
    }
    ASSERT_GT(car->transform().position().x, 7.f);
    // The box also leaves the surface again before the path ends, so enters and exits must match.
    // At height 5 unrolled it cuts the slope from about x = -1.5 to 1.5.
    EXPECT_EQ(log->Count("TriggerEnter", "Slope"), GetParam().enters);
    EXPECT_EQ(log->Count("TriggerExit", "Slope"), GetParam().enters);
}

// The two misses still dip into the mesh's bounds, which reach up to y = 10. JustAbove has its
// underside at 9.4, over the 9.25 the surface reaches there. Rolled by 45 degrees the box extends
// 0.5 * 0.707 + 1.5 * 0.707 = 1.41 downward, so AboveRolled bottoms out at 9.79.
INSTANTIATE_TEST_SUITE_P(Paths, TriggerSlopeTest,
                         ::testing::Values(SlopeCase{"Through", 5.f, 0.f, 1}, SlopeCase{"JustAbove", 9.9f, 0.f, 0},
                                           SlopeCase{"ThroughRolled", 5.f, 45.f, 1},
                                           SlopeCase{"AboveRolled", 11.2f, 45.f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerTest, SolidBoxStillRestsOnATriangleMesh) {
    test::Runtime rt;
    Slope();
    // The surface is at y = 5 under x = 0, so the crate first falls 2 m or more before it lands.
    Rigidbody* rb = test::DynamicBox("Crate", Vector3(0, 8, 0), Vector3(1));
    rt.Steps(120);
    // Resting on or sliding down the slope, never through it.
    Vector3 p = rb->position();
    // Measured at the crate's current x, since it may have slid from where it landed.
    EXPECT_GT(p.y, (p.x + 10.f) / 2.f);
}

struct LeaveCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*leave)(SceneObject& glider);
};
class TriggerLeaveTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(TriggerLeaveTest, RemovingAnObjectInsideRaisesNoExitOnTheOtherSide) {
    test::Runtime rt;
    SceneObject* volume = Volume();
    Rigidbody* glider = Glider("Glider", 0, 0);
    rt.Steps(2);
    auto* log = volume->GetComponent<test::PhysicsLog>();
    // The pair must exist before the object goes, or the missing exit would prove nothing.
    ASSERT_EQ(log->Count("TriggerEnter"), 1);
    // The glider pointer is not used after this call, as one of the ways destroys the object.
    GetParam().leave(glider->sceneObject());
    rt.Steps(5);
    EXPECT_EQ(log->Count("TriggerExit"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeaveTest,
    ::testing::Values(LeaveCase{"Deactivate", [](SceneObject& o) { o.SetActive(false); }},
                      LeaveCase{"Destroy", [](SceneObject& o) { Destroy(&o); }},
                      LeaveCase{"DisableCollider", [](SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerTest, ReactivatedObjectEntersAgain) {
    test::Runtime rt;
    SceneObject* volume = Volume();
    Rigidbody* glider = Glider("Glider", 0, 0);
    rt.Steps(2);
    glider->sceneObject().SetActive(false);
    rt.Steps(2);
    glider->sceneObject().SetActive(true);
    rt.Steps(2);
    // The second enter shows that deactivating drops the pair although it raised no exit; a pair
    // still remembered would leave the count at 1.
    EXPECT_EQ(volume->GetComponent<test::PhysicsLog>()->Count("TriggerEnter"), 2);
}

// Handlers that destroy or deactivate things during the messages of a step.
class Destroyer : public Behaviour {
public:
    bool deactivateOther = false;
    int enters = 0;
    // Acts while the step's messages are still being delivered. The count comes first and `other`
    // is not touched after DestroyImmediate, which ends its life at once.
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        if (deactivateOther) other.sceneObject().SetActive(false);
        else DestroyImmediate(&other.sceneObject());
    }
};

TEST(TriggerTest, HandlersMayDestroyOrDeactivateWhatEntered) {
    for (bool deactivate : {false, true}) {
        test::Runtime rt;
        SceneObject* volume = Volume();
        auto* d = volume->AddComponent<Destroyer>();
        d->deactivateOther = deactivate;
        // Two gliders enter in the same step; the second must still be told apart safely.
        Glider("A", 0, 0);
        Glider("B", 0.5f, 0);
        rt.Steps(3);
        // One enter for each glider: losing the second message would give 1, and entering again
        // over the three steps would give more than 2.
        EXPECT_EQ(d->enters, 2);
        EXPECT_EQ(volume->GetComponent<test::PhysicsLog>()->Count("TriggerExit"), 0);
    }
}

TEST(TriggerTest, CharacterControllerRaisesTriggers) {
    test::Runtime rt;
    test::Floor();
    // Spans x = -1 to 1, so a walker of radius 0.3 overlaps it while |x| < 1.3.
    SceneObject* volume = test::StaticBox("EnterCar", Vector3(0, 1, 0), Vector3(2));
    volume->GetComponent<Collider>()->SetIsTrigger(true);
    auto* log = volume->AddComponent<test::PhysicsLog>();
    SceneObject* walker = SceneObject::Create("Walker");
    walker->transform().SetPosition(Vector3(-4, 0.01f, 0));
    auto* cc = walker->AddComponent<CharacterController>();
    cc->SetRadius(0.3f);
    cc->SetHeight(1.8f);
    // Half the height, which puts the capsule's foot at the transform's position.
    cc->SetCenter(Vector3(0, 0.9f, 0));
    auto* walkerLog = walker->AddComponent<test::PhysicsLog>();
    for (int i = 0; i < 60; ++i) {
        // 60 moves of 0.1 m lead from x = -4 to about 2, clear of the volume; the small downward
        // part keeps the walker on the floor.
        cc->Move(Vector3(0.1f, -0.02f, 0));
        rt.Step();
    }
    EXPECT_GT(walker->transform().position().x, 1.5f);
    EXPECT_EQ(log->Count("TriggerEnter", "Walker"), 1);
    EXPECT_EQ(log->Count("TriggerExit", "Walker"), 1);
    EXPECT_EQ(walkerLog->Count("TriggerEnter", "EnterCar"), 1);
    // A disabled controller leaves the simulation without an exit.
    for (int i = 0; i < 30; ++i) {
        cc->Move(Vector3(-0.1f, -0.02f, 0));
        rt.Step();
    }
    // 30 moves back end near x = -1, still inside, so the controller is disabled while the pair is
    // live.
    ASSERT_EQ(log->Count("TriggerEnter", "Walker"), 2);
    cc->SetEnabled(false);
    rt.Steps(3);
    EXPECT_EQ(log->Count("TriggerExit", "Walker"), 1);
    EXPECT_EQ(cc->Move(Vector3(1, 0, 0)), CollisionFlags::None);
}

}  // namespace
}  // namespace eng
