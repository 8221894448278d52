/*
 * Checks how KVD_CarBuilder prepares a placed car, and that the content cars can drive off. The
 * fixture instantiates a fresh car_9 for each test; a test adjusts its customisation or pose,
 * calls Build and reads the result without stepping the simulation. One form of Build works on the
 * car alone, the other also takes a collider and a direction to set the car down on it. The last
 * test leaves the builder out and steps the physics with all cars side by side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/foundation/config/CarCustomizeKeeper.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_CarBuilder.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A placed car_9 from the content templates, as the play modes instantiate it.
struct CarBuilderTest : ::testing::Test {
    // A member, so it is constructed before SetUp runs: the content and the car need a live
    // runtime. GoogleTest makes a new fixture for each test, so no wheel or setting carries over.
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    void SetUp() override {
        content::Install();
        SceneObject* source = Templates::Find("car_9");
        ASSERT_NE(source, nullptr);
        SceneObject* o = Instantiate(*source, Vector3(0, 3, 0), Quat::identity);
        o->SetActive(true);
        car = o->GetComponent<KVD_CarController>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // car without checking it again.
        ASSERT_NE(car, nullptr);
    }
    CarCustomizeProperty& Property() { return *car->GetComponent<CarCustomizeKeeper>()->property; }
    float Suspension() const { return car->FrontLeftWheelCollider->wheelCollider->suspensionDistance; }
    int ModelsInFirstSlot() const {
        return car->GetComponent<CarVisualKeeper>()->wheelPositions[0]->transform().childCount();
    }
    BoxCollider* Plane(Vector3 top, Quaternion rotation) {
        auto* o = SceneObject::Create("Plane");
        // The given point lies on the upper face. The box is 1 thick, so its centre goes half a
        // unit down along the plane's own up axis: a flat plane through the origin is centred at y
        // = -0.5.
        o->transform().SetPositionAndRotation(top - rotation * Vector3(0, 0.5f, 0), rotation);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({200, 1, 200});
        return box;
    }
};

TEST_F(CarBuilderTest, BuildLiftsThePivotHalvesTheSuspensionAndHoldsThePhysics) {
    Property().wheelId = "Wheel_01";
    Property().suspension = 1;
    Transform* pivot = car->transform().GetChild(0);
    // Taken in world space before Build. No step runs in this test, so any difference comes from
    // the builder and not from the car falling.
    const float pivotY = pivot->position().y;
    KVD_CarBuilder::Instance()->Build(*car);

    EXPECT_NEAR(pivot->position().y - pivotY, 0.1f, 1e-5f);
    // One build halves the distance, so 0.075 means the template starts at 0.15.
    EXPECT_NEAR(Suspension(), 0.075f, 1e-6f);
    EXPECT_FALSE(car->enabled());
    EXPECT_FALSE(car->canControl);
    for (auto* w : {car->FrontLeftWheelCollider.Get(), car->FrontRightWheelCollider.Get(),
                    car->RearLeftWheelCollider.Get(), car->RearRightWheelCollider.Get()})
        EXPECT_FALSE(w->enabled());
    EXPECT_EQ(car->rigid->constraints(), RigidbodyConstraints::FreezeAll);
    ASSERT_NE(car->FrontRightWheelTransform.Get(), nullptr);
    EXPECT_EQ(car->FrontRightWheelTransform->sceneObject().name, "Wheel_01(Clone)");
    // The wheel collider must point to the newly built model, or it would go on moving some other
    // transform.
    EXPECT_EQ(car->FrontLeftWheelCollider->wheelModel.Get(), car->FrontLeftWheelTransform.Get());
    EXPECT_EQ(ModelsInFirstSlot(), 1);

    // Building again is not neutral, and this pins it down: the suspension is halved once more,
    // from 0.075 to 0.0375, and a second wheel model joins the first under the same position.
    KVD_CarBuilder::Instance()->Build(*car);
    EXPECT_NEAR(Suspension(), 0.0375f, 1e-6f);
    EXPECT_EQ(ModelsInFirstSlot(), 2);
    EXPECT_EQ(KVD_CarBuilder::Instance()->KVD_Controller.Get(), car);
}

TEST_F(CarBuilderTest, NoSuspensionLeavesThePivot) {
    Property().suspension = 0;
    Transform* pivot = car->transform().GetChild(0);
    // The counterpart of the test above: there a suspension of 1 lifts the pivot by 0.1, here 0
    // must not move it on any axis.
    const Vector3 before = pivot->localPosition();
    KVD_CarBuilder::Instance()->Build(*car);
    EXPECT_NEAR(Vec3::Distance(pivot->localPosition(), before), 0.f, 1e-6f);
}

TEST_F(CarBuilderTest, UnknownWheelIdBuildsTheDefaultWheelWithAWarning) {
    Property().wheelId = "Wheel_Gone_77";
    KVD_CarBuilder::Instance()->Build(*car);
    ASSERT_NE(car->RearRightWheelTransform.Get(), nullptr);
    EXPECT_EQ(car->RearRightWheelTransform->sceneObject().name, "Wheel_01(Clone)");
    // The warning has to name the missing id; the fallback wheel alone would not show which
    // setting was wrong.
    EXPECT_TRUE(rt.logs().Contains("Wheel_Gone_77", LogLevel::Warning));
}

TEST_F(CarBuilderTest, StaticBuildSetsTheCarDownOnATiltedPlane) {
    const Quaternion tilt = Quat::Euler(10, 0, 0);
    BoxCollider* plane = Plane({0, 0, 0}, tilt);
    KVD_CarBuilder::Build(*car, plane, Vector3(0, 0, 1));
    const Vector3 normal = tilt * Vector3(0, 1, 0);
    // Both are unit vectors, so a dot product of 1 means the same direction. The tolerance of 1e-4
    // allows under one degree of tilt.
    EXPECT_NEAR(Vec3::Dot(car->transform().up(), normal), 1.f, 1e-4f);
    EXPECT_NEAR(Vec3::Dot(car->transform().forward(), tilt * Vector3(0, 0, 1)), 1.f, 1e-4f);
    Transform& front = car->FrontLeftWheelCollider->transform();
    const float radius = car->FrontLeftWheelCollider->wheelCollider->radius;
    // The plane passes through the origin, so the dot product with its normal is the wheel's
    // distance from the surface. A distance equal to the radius means the tyre just touches: not
    // sunk in and not floating.
    EXPECT_NEAR(Vec3::Dot(front.position(), normal), radius, 1e-4f);
}

TEST_F(CarBuilderTest, ARayThatMissesKeepsThePose) {
    // The plane is 200 wide and centred on x = 500, so it spans 400 to 600 while the car stands at
    // x = 0 with nothing of it below.
    BoxCollider* far = Plane({500, 0, 0}, Quat::identity);
    far->transform().SetPosition({500, -0.5f, 0});
    // Turned away from the direction passed to Build, so that aligning the car despite the miss
    // would show up as a 30 degree change.
    car->transform().SetRotation(Quat::Euler(0, 30, 0));
    const Vector3 position = car->transform().position();
    const Quaternion rotation = car->transform().rotation();
    KVD_CarBuilder::Build(*car, far, Vector3(0, 0, 1));
    EXPECT_EQ(car->transform().position(), position);
    EXPECT_NEAR(Quat::Angle(car->transform().rotation(), rotation), 0.f, 1e-3f);
}

}  // namespace

namespace {

// Every content car, standing on a flat, pulls away at full gas: a driven wheel that spins is eased
// by traction control, never driven the other way, so the four driven wheels do not fight.
TEST(ContentCars, EveryCarPullsAwayFromRestAtFullGas) {
    test::Runtime rt;
    content::Install();
    auto* ground = SceneObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({600, 1, 600});
    std::vector<KVD_CarController*> cars;
    for (const content::CarModel& spec : content::CarModels()) {
        const std::string id = "car_" + std::to_string(spec.number);
        SceneObject* source = Templates::Find(id);
        ASSERT_NE(source, nullptr) << id;
        // Cars stand 8 apart from x = -60 on, to keep out of each other's way. The ground reaches
        // from z = -300 to 300 with its top at y = 0, so a start at z = -200 leaves a long run
        // ahead.
        SceneObject* o = Instantiate(*source, Vector3(float(cars.size()) * 8.f - 60.f, 0.8f, -200), Quat::identity);
        o->SetActive(true);
        cars.push_back(o->GetComponent<KVD_CarController>());
        ASSERT_NE(cars.back(), nullptr) << id;
    }
    rt.Steps(90, 1.0 / 60);  // set down, engines running
    std::vector<float> startZ;
    // Measured after the 1.5 s of settling, so movement during the drop does not count as driving.
    for (auto* car : cars) startZ.push_back(car->rigid->position().z);
    for (int frame = 0; frame < 240; ++frame) {
        // Set again before each of the 240 steps, so full gas holds for the whole 4 seconds
        // whatever a step does to the input.
        for (auto* car : cars) car->gasInput = 1;
        rt.Step(1.0 / 60);
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        // The checks below do not stop the loop, so the trace tells which car a failure belongs
        // to.
        SCOPED_TRACE(cars[i]->sceneObject().name);
        EXPECT_GT(cars[i]->speed, 40.f);
        // Speed alone would not show the direction; this asks for more than 20 units gained along
        // +z, the way the cars face.
        EXPECT_GT(cars[i]->rigid->position().z - startZ[i], 20.f);
    }
}

}  // namespace
