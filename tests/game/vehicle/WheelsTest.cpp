/*
 * Checks what the car's wheels hand to the physics wheels, namely motor torque, brake torque and
 * ground friction, and how skid marks are stored and turned into a mesh. Torque tests write slip
 * and spin by hand and call the wheel directly, so no physics step can replace those values in
 * between. Handbrake, stiffness and ground tests run real steps instead. Skid tests need no car:
 * they add marks, each linked to the previous by its index, and rebuild the mesh on request.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Mesh.hpp"
#include "game/vehicle/KVD_GroundMaterials.hpp"
#include "game/vehicle/KVD_Skidmarks.hpp"
#include "tests/game/vehicle/CarFixture.hpp"

using namespace eng;
using vehicletest::MakeCar;

namespace {
// A car standing on the ground, engine running, the step's own writes left to the test.
struct Wheels : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    KVD_WheelCollider* fl = nullptr;
    KVD_WheelCollider* rl = nullptr;
    void SetUp() override {
        vehicletest::Ground();
        car = MakeCar();
        // One second for the car to drop onto its wheels and settle.
        rt.Steps(60, 1.0 / 60);
        fl = car->FrontLeftWheelCollider.Get();
        rl = car->RearLeftWheelCollider.Get();
        // Set after the settling steps, so that the steps' own writes are not the last ones.
        // Clutch, gear change and gas cut are all put in the state that lets drive through.
        car->clutchInput = 0;
        car->fuelInput = 1;
        car->gasInput = 1;
        car->changingGear = false;
        car->cutGas = false;
    }
};
}  // namespace

TEST_F(Wheels, MotorTorqueGoesThroughTheGearsCurveWithTractionControl) {
    struct Case {
        int gear;
        float rimSpeed;
        float rpm;  // rad/s of the wheel
        float slip;
        float torque;  // before the curve
    };
    // With a torque of 1000, slip 0.9 removes 900 and leaves 100, and slip -0.2 removes 200. Slip
    // 3 would remove 3000, is capped at 2000, and the negative rest becomes 0.
    const Case cases[] = {
        {0, 20, 0, 0.9f, 1000},     // slow wheel: no traction control
        {0, 20, 30, 0.9f, 100},     // spinning: cut by slip x torque
        {0, 20, 30, 0.1f, 1000},    // gripping: kept
        {0, 20, 30, -0.2f, 800},    // braking slip eases it
        {3, 100, 30, 0.1f, 1000},   // another gear's curve
        {0, 20, 30, 3.f, 0},        // spinning hard: cut to nothing, never driven backwards
        {0, 20, -30, -3.f, 0},      // the same the other way round
    };
    car->engineTorque = 2000;  // the cut is capped at the engine's torque, twice this wheel's share
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gear " << c.gear << " slip " << c.slip << " spin " << c.rpm);
        car->currentGear = c.gear;
        fl->wheelRPMToSpeed = c.rimSpeed;
        fl->wheelCollider->state().angularVelocity = c.rpm;
        fl->wheelHit.forwardSlip = c.slip;
        fl->ApplyMotorTorque(1000);
        // Read at the rim speed, not the car's speed, and from the gear of this case, so a wheel
        // using the wrong curve would miss the expected torque.
        float curve = car->engineTorqueCurve[size_t(c.gear)].Evaluate(c.rimSpeed);
        EXPECT_NEAR(fl->wheelCollider->motorTorque, c.torque * curve, 0.5f);
    }
    car->speed = car->maxspeed + 1;  // over the top speed: no drive
    fl->ApplyMotorTorque(1000);
    EXPECT_EQ(fl->wheelCollider->motorTorque, 0.f);
}

TEST_F(Wheels, AbsReleasesALockedWheelCompletely) {
    struct Case {
        float slip;
        float handbrake;
        float torque;
    };
    // The limit of 0.35 is inclusive and ignores the sign of the slip: 0.34 keeps the full torque,
    // 0.35 and -0.5 drop it to zero. A pulled handbrake switches the release off, so -0.9 still
    // brakes.
    const Case cases[] = {{-0.5f, 0, 0}, {0.34f, 0, 2000}, {0.35f, 0, 0}, {-0.9f, 1, 2000}};
    for (const Case& c : cases) {
        car->handbrakeInput = c.handbrake;
        fl->wheelHit.forwardSlip = c.slip;
        fl->ApplyBrakeTorque(2000);
        EXPECT_EQ(fl->wheelCollider->brakeTorque, c.torque) << c.slip;
    }
    // With ABS off even a strongly slipping wheel keeps its brake torque.
    car->ABS = false;
    car->handbrakeInput = 0;
    fl->wheelHit.forwardSlip = -0.9f;
    fl->ApplyBrakeTorque(2000);
    EXPECT_EQ(fl->wheelCollider->brakeTorque, 2000.f);
}

TEST_F(Wheels, TheHandbrakeLocksTheRearAndLeavesTheFrontAlone) {
    // Otherwise slip during the steps could release the brakes and hide the expected torques.
    car->ABS = false;
    // An arbitrary value that survives only if the handbrake step does not write the front wheel.
    fl->wheelCollider->brakeTorque = 123;
    car->handbrakeInput = 1;
    rt.Step(1.0 / 60);
    EXPECT_EQ(rl->wheelCollider->brakeTorque, car->brakeTorque * 1.5f);
    EXPECT_EQ(fl->wheelCollider->brakeTorque, 123.f);
    car->handbrakeInput = 0;
    car->brakeInput = 1;
    rt.Step(1.0 / 60);
    EXPECT_EQ(fl->wheelCollider->brakeTorque, car->brakeTorque);
    // The foot brake gives the rear wheels half of the front's torque, while the handbrake gave
    // them one and a half times the full value.
    EXPECT_EQ(rl->wheelCollider->brakeTorque, car->brakeTorque * 0.5f);
}

TEST(WheelStiffness, FullForwardGripBetween16And34Kmh) {
    test::Runtime rt;
    vehicletest::Ground();
    // Created inactive so that the stiffness of 0.8 is in place before the wheels start up and
    // record it as their default.
    KVD_CarController* car = MakeCar({0, 0.55f, 0}, false);
    for (auto* w : car->GetComponentsInChildren<eng::WheelCollider>(true)) w->forwardFriction.stiffness = 0.8f;
    car->sceneObject().SetActive(true);
    auto* fl = car->FrontLeftWheelCollider.Get();
    EXPECT_FLOAT_EQ(fl->defaultOrgForwardStiffnes, 0.8f);
    car->DisableEngineControl();  // speed stays what the test writes
    // Both limits are exclusive: exactly 16 and exactly 34 keep the default, while 16.5 and 33.9
    // get the full grip of 1.
    const std::pair<float, float> cases[] = {{10, 0.8f}, {16, 0.8f}, {16.5f, 1}, {33.9f, 1}, {34, 0.8f}, {90, 0.8f}};
    for (auto [speed, stiffness] : cases) {
        car->speed = speed;
        rt.Step();
        EXPECT_FLOAT_EQ(fl->orgForwardStiffness, stiffness) << speed;
    }
}

TEST(GroundFrictions, PickedByThePhysicMaterialsInstanceIdWithEntryZeroAsFallback) {
    test::Runtime rt;
    auto listed = std::make_shared<PhysicMaterial>("Listed");
    auto unlisted = std::make_shared<PhysicMaterial>("Unlisted");
    auto table = std::make_unique<KVD_GroundMaterials>();
    table->name = "KVD_GroundMaterials";
    GroundMaterialFrictions fallback;
    fallback.damp = 1.1f;
    GroundMaterialFrictions sand;
    sand.groundMaterial = listed;
    sand.forwardStiffness = 0.5f;
    sand.sidewaysStiffness = 0.6f;
    sand.damp = 2;
    table->frictions = {fallback, sand};
    auto* asset = static_cast<KVD_GroundMaterials*>(rt.runtime().resources().Add("KVD_GroundMaterials", std::move(table)));
    // OnEnable copies each material's instance id into its entry, and wheels are matched by that
    // id. Entry 0 has no material and keeps id 0.
    asset->OnEnable();
    ASSERT_EQ(asset->frictions[1].materialInstanceId, listed->GetInstanceID());
    EXPECT_EQ(asset->frictions[0].materialInstanceId, 0);

    struct Case {
        PhysicMaterialRef ground;
        float forward, sideways, damp;
    };
    // An unlisted material and no material at all both end at entry 0, which has stiffness 1 and
    // damping 1.1.
    const Case cases[] = {{listed, 0.5f, 0.6f, 2}, {unlisted, 1, 1, 1.1f}, {nullptr, 1, 1, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground ? c.ground->name : "no material");
        auto* ground = vehicletest::Ground(400, c.ground);
        KVD_CarController* car = MakeCar();
        rt.Steps(20);
        auto* fl = car->FrontLeftWheelCollider.Get();
        ASSERT_TRUE(fl->isGrounded);
        EXPECT_FLOAT_EQ(fl->wheelCollider->forwardFriction.stiffness, c.forward);
        // Sideways grip is also scaled by the traction help, which changes while driving, so the
        // factor is read from the wheel itself.
        EXPECT_NEAR(fl->wheelCollider->sidewaysFriction.stiffness, c.sideways * fl->tractionHelpedSidewaysStiffness, 1e-5f);
        EXPECT_FLOAT_EQ(fl->wheelCollider->wheelDampingRate, c.damp);
        // Car and ground go at once, so the next case cannot touch the previous ground and pick up
        // its material.
        eng::DestroyImmediate(&car->sceneObject());
        eng::DestroyImmediate(ground);
    }
}

// ---------------------------------------------------------------- skid marks

namespace {
struct Skids : ::testing::Test {
    test::Runtime rt;
    KVD_Skidmarks* marks = nullptr;
    void SetUp() override { marks = SceneObject::Create("Skidmarks")->AddComponent<KVD_Skidmarks>(); }
};
}  // namespace

TEST_F(Skids, MarksLinkIntoStripsAndCloseOnesAreSkipped) {
    const Vector3 up(0, 1, 0);
    // A previous index of -1 starts a new strip. The returned index is what the caller passes in
    // for the next mark.
    int first = marks->AddSkidMark({0, 0, 0}, up, 0.5f, 0.3f, -1);
    EXPECT_EQ(first, 0);
    int second = marks->AddSkidMark({0, 0, 1}, up, 0.7f, 0.3f, first);
    EXPECT_EQ(second, 1);
    const auto& a = marks->skidmarks[0];
    const auto& b = marks->skidmarks[1];
    EXPECT_EQ(b.lastIndex, 0);
    EXPECT_NEAR(b.pos.y, 0.02f, 1e-6f);  // lifted off the ground
    // Edges across the strip: cross(forward, up) points left in these axes.
    EXPECT_NEAR(glm::length(b.posl - b.posr), 0.3f, 1e-5f);
    EXPECT_NEAR(glm::length(a.posl - a.posr), 0.3f, 1e-5f);  // the strip start takes the same edges
    EXPECT_EQ(Vector4(a.tangent), Vector4(b.tangent));
    EXPECT_EQ(b.tangent.w, 1.f);
    // Closer than the minimum (a squared distance against 0.1): skipped, the previous index back.
    EXPECT_EQ(marks->AddSkidMark({0, 0, 1.2f}, up, 0.7f, 0.3f, second), second);
    // The refused mark was 0.2 m away, a squared distance of 0.04, so the count stays at two.
    EXPECT_EQ(marks->numMarks, 2);
    EXPECT_TRUE(marks->updated);
    marks->Clean();
    EXPECT_EQ(marks->numMarks, 0);
}

TEST_F(Skids, TheRingKeepsTheNewest1024) {
    int last = -1;
    // Steps of 0.5 m have a squared length of 0.25, so no mark is skipped. Indices keep counting
    // past the ring's size and the slot is the index modulo 1024: 1029 lands in slot 5 at z =
    // 514.5.
    for (int i = 0; i < 1030; ++i) last = marks->AddSkidMark({0, 0, 0.5f * float(i)}, {0, 1, 0}, 1, 0.3f, last);
    EXPECT_EQ(marks->numMarks, 1030);
    EXPECT_EQ(last, 1029);
    // Slot 5 holds mark 1029; slot 6 still holds mark 6.
    EXPECT_NEAR(marks->skidmarks[5].pos.z, 514.5f, 1e-3f);
    EXPECT_NEAR(marks->skidmarks[6].pos.z, 3.f, 1e-3f);
    marks->UpdateSkidmarksMesh();
    // The mesh has four vertices for each stored slot, including slots whose segment is not drawn.
    EXPECT_EQ(marks->mesh->vertexCount(), 1024 * 4);
    // Mark 6's previous mark (5) has been overwritten: its segment stays empty; a segment needs its
    // previous mark above numMarks - maxMarks (6), so mark 8 is the oldest drawn.
    const auto& v = marks->mesh->vertices();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[size_t(6 * 4 + k)], Vector3(0.f));
    // Mark 6 is still stored, but it is not above the limit of 6, so mark 7 has no segment either.
    EXPECT_EQ(v[size_t(7 * 4)], Vector3(0.f));
    EXPECT_NE(v[size_t(8 * 4)], Vector3(0.f));
    EXPECT_NE(v[size_t(5 * 4)], Vector3(0.f));  // mark 1029 after 1028
}

TEST_F(Skids, TheMeshOfOneSegment) {
    // At x = 1 no real edge can lie on the origin, so a zero vertex can only mean that nothing was
    // drawn.
    int a = marks->AddSkidMark({1, 0, 0}, {0, 1, 0}, 0.25f, 0.4f, -1);
    marks->AddSkidMark({1, 0, 0.5f}, {0, 1, 0}, 0.75f, 0.4f, a);
    marks->UpdateSkidmarksMesh();
    EXPECT_FALSE(marks->updated);
    const Mesh& m = *marks->mesh;
    // Mark n owns vertices 4n to 4n + 3: first the left and right edge of its previous mark, then
    // its own.
    ASSERT_EQ(m.vertexCount(), 8);
    const auto& p = m.vertices();
    const auto& prev = marks->skidmarks[0];
    const auto& cur = marks->skidmarks[1];
    EXPECT_EQ(p[4], prev.posl);
    EXPECT_EQ(p[5], prev.posr);
    EXPECT_EQ(p[6], cur.posl);
    EXPECT_EQ(p[7], cur.posr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p[size_t(k)], Vector3(0.f));  // the strip's start has no segment
    // A mark's intensity becomes the alpha of its two vertices, so the strip fades from 0.25 to
    // 0.75 along the segment. The colour itself is black.
    EXPECT_FLOAT_EQ(m.colors()[4].a, 0.25f);
    EXPECT_FLOAT_EQ(m.colors()[7].a, 0.75f);
    EXPECT_EQ(m.colors()[6].r, 0.f);
    EXPECT_EQ(m.uv()[4], Vector2(0, 0));
    EXPECT_EQ(m.uv()[5], Vector2(1, 0));
    EXPECT_EQ(m.uv()[6], Vector2(0, 1));
    EXPECT_EQ(m.uv()[7], Vector2(1, 1));
    const std::vector<int> tris = m.GetTriangles(0);
    ASSERT_EQ(tris.size(), 12u);
    // Each mark also owns six indices, so the second mark's start at 6. The two triangles share
    // the edge between vertices 5 and 6.
    const int expected[] = {4, 6, 5, 6, 7, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tris[size_t(6 + i)], expected[i]);
    EXPECT_EQ(m.normals()[4], prev.normal);
    EXPECT_EQ(m.tangents()[7], cur.tangent);
}

TEST_F(Skids, ALongGapLeavesTheSegmentEmpty) {
    int a = marks->AddSkidMark({1, 0, 0}, {0, 1, 0}, 1, 0.3f, -1);
    // The mark is stored and linked as usual, but 1.5 m is too far to bridge, whereas the 0.5 m
    // segment of the previous test is drawn.
    marks->AddSkidMark({1, 0, 1.5f}, {0, 1, 0}, 1, 0.3f, a);
    marks->UpdateSkidmarksMesh();
    for (int k = 4; k < 8; ++k) EXPECT_EQ(marks->mesh->vertices()[size_t(k)], Vector3(0.f));
}
