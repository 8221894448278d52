/*
 * Assembles a car and leaves it held in place: wheel models are copied into their slots, the pivot
 * is raised, the body is frozen, and the wheels and the controller are disabled.
 * KVD_CarController::PrepCarPhyics later undoes the hold on wheels and body, but does not enable
 * the controller. The static Build runs the same assembly through the singleton and then sets the
 * car on the ground, using the front and rear wheel positions to level it.
 */
#include "game/vehicle/KVD_CarBuilder.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/foundation/config/ArchiveAssetCollection.hpp"
#include "game/foundation/config/CarCustomizeKeeper.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/WheelVisual.hpp"

using namespace eng;

namespace {
// The catalogue's wheel template for a saved id; a stale or unknown id falls back to the default
// wheel so the level still loads.
const WheelVisual* WheelTemplate(const std::string& wheelId, const std::string& carName) {
    const ArchiveAssetCollection& catalogue = ArchiveAssetCollection::Instance();
    SceneObject* wheel = catalogue.GetWheels(wheelId);
    if (!wheel) {
        LogWarning("Unknown wheel '" + wheelId + "' on " + carName + ", building with " +
                   KVD_CarBuilder::defaultWheelId);
        wheel = catalogue.GetWheels(KVD_CarBuilder::defaultWheelId);
    }
    const WheelVisual* visual = wheel ? wheel->GetComponent<WheelVisual>() : nullptr;
    // Also reached when the catalogue entry has no WheelVisual. The caller then skips the wheels
    // and finishes the rest of the build.
    if (!visual) LogError("No wheel template for " + carName + ": built without wheel models");
    return visual;
}
}  // namespace

void KVD_CarBuilder::Build(KVD_CarController& car) {
    KVD_Controller = &car;
    std::shared_ptr<CarCustomizeProperty> property;
    // A car without saved customisation gets the default wheel and a lift of 0.
    if (auto* keeper = car.GetComponent<CarCustomizeKeeper>()) property = keeper->property;
    const std::string wheelId = property ? property->wheelId : std::string(defaultWheelId);
    const float suspension = property ? property->suspension : 0.f;

    auto* visualKeeper = car.GetComponent<CarVisualKeeper>();
    if (!visualKeeper) LogWarning("Car " + car.sceneObject().name + " has no wheel slots");
    if (const WheelVisual* wheel = visualKeeper ? WheelTemplate(wheelId, car.sceneObject().name) : nullptr)
        BuildWheels(*wheel, car, visualKeeper->wheelPositions);

    car.DisableEngineControl();
    car.skidMat = skidMaterial;

    // The first child is taken as the pivot to raise. The lift is added to where it already is, so
    // building the same car twice raises it twice; a suspension of 0.5 lifts it by half of
    // maxSuspensionDistance.
    if (Transform* pivot = car.transform().GetChild(0))
        pivot->Translate(Vec3::up * (suspension * CarCustomizeProperty::maxSuspensionDistance), true);

    // The controller fills `rigid` in its Awake, which may not have run yet, so the body is looked
    // up directly as a fallback.
    Rigidbody* body = car.rigid.Get() ? car.rigid.Get() : car.GetComponent<Rigidbody>();
    if (body) body->SetConstraints(RigidbodyConstraints::FreezeAll);
    for (KVD_WheelCollider* wheel : {car.FrontLeftWheelCollider.Get(), car.FrontRightWheelCollider.Get(),
                                     car.RearLeftWheelCollider.Get(), car.RearRightWheelCollider.Get()})
        if (wheel) wheel->SetEnabled(false);
    car.SetEnabled(false);
}

void KVD_CarBuilder::Build(KVD_CarController& car, Collider* ground, Vector3 forward) {
    Instance()->Build(car);
    AlignCarRotation(car.FrontLeftWheelCollider.Get(), car.RearLeftWheelCollider.Get(), car.transform(), ground,
                     forward, 100.f);
}

std::array<Transform*, 4> KVD_CarBuilder::BuildWheels(const WheelVisual& wheel, KVD_CarController& car,
                                                      const std::vector<Ref<SceneObject>>& wheelPositions) {
    std::array<Transform*, 4> built{};
    Ref<Transform>* models[4] = {&car.FrontLeftWheelTransform, &car.FrontRightWheelTransform,
                                 &car.RearLeftWheelTransform, &car.RearRightWheelTransform};
    KVD_WheelCollider* wheels[4] = {car.FrontLeftWheelCollider.Get(), car.FrontRightWheelCollider.Get(),
                                    car.RearLeftWheelCollider.Get(), car.RearRightWheelCollider.Get()};
    for (size_t i = 0; i < 4; ++i) {
        // A list shorter than four counts as missing slots: with two entries only the front pair
        // is built. A skipped corner keeps its old model reference and suspension distance.
        SceneObject* slot = i < wheelPositions.size() ? wheelPositions[i].Get() : nullptr;
        if (!slot) {
            LogWarning("Car " + car.sceneObject().name + " misses wheel slot " + std::to_string(i));
            continue;
        }
        SceneObject* copy = Instantiate(wheel.sceneObject(), &slot->transform());
        // The right-hand wheels face outward the other way.
        copy->transform().SetLocalRotation(i % 2 ? Quat::Euler(0, 180, 0) : Quat::identity);
        copy->SetActive(true);
        built[i] = &copy->transform();
        *models[i] = &copy->transform();
        KVD_WheelCollider* w = wheels[i];
        // A corner without a wheel still shows its model; only the binding and suspension steps
        // are left out.
        if (!w) continue;
        w->wheelModel = &copy->transform();
        WheelCollider* collider = w->wheelCollider.Get() ? w->wheelCollider.Get() : w->GetComponent<WheelCollider>();
        if (collider) collider->suspensionDistance *= 0.5f;
        // Comes last, when the wheel already has its new model and shortened suspension.
        w->WheelAlign();
    }
    return built;
}

// The order matters: the rotation is built from the hit normal and applied first, and only then is
// the wheel's height measured, because turning the car also moves its wheels.
void KVD_CarBuilder::AlignCarRotation(KVD_WheelCollider* frontWheel, KVD_WheelCollider* rearWheel,
                                      Transform& carTransform, Collider* collider, Vector3 targetForward,
                                      float raycastDistance) {
    if (!collider) return;
    RaycastHit hit;
    if (!collider->Raycast(Ray(carTransform.position(), -Vec3::up), hit, raycastDistance)) return;
    const Vector3 n = Vec3::Normalized(hit.normal);
    Vector3 forward = Vec3::ProjectOnPlane(targetForward, n);
    // A target direction almost parallel to the normal projects to nearly nothing and gives no
    // heading, so the car's present forward is used instead.
    if (Vec3::SqrMagnitude(forward) < 1e-8f) forward = Vec3::ProjectOnPlane(carTransform.forward(), n);
    Quaternion rotation = Quat::LookRotation(forward, n);
    if (frontWheel && rearWheel) {
        Vector3 front = frontWheel->transform().localPosition();
        Vector3 rear = rearWheel->transform().localPosition();
        // The pitch that brings the line through both wheels level with the ground. With the front
        // wheel mounted 0.1 higher and 2.5 ahead, it is about 2.3 degrees, and turning by it
        // around the car's right axis dips the nose. The local positions are comparable only if
        // both wheels share a parent frame.
        float a = std::atan2(front.y - rear.y, front.z - rear.z) * (180.f / 3.14159265f);
        rotation = Quat::AngleAxis(a, rotation * Vector3(1, 0, 0)) * rotation;
    }
    carTransform.SetRotation(rotation);
    if (!frontWheel) return;
    // Without a wheel collider the radius counts as 0, so the wheel's centre itself ends up on the
    // ground plane.
    float radius = 0;
    if (auto* wc = frontWheel->wheelCollider.Get() ? frontWheel->wheelCollider.Get()
                                                    : frontWheel->GetComponent<WheelCollider>())
        radius = wc->radius;
    // The gap between tyre and ground, measured along the normal. A wheel centre 1.2 above the
    // plane with radius 0.4 gives 0.8, and the car moves down by that much; a negative gap lifts
    // it out of the ground.
    float d = Vec3::Dot(n, frontWheel->transform().position()) - Vec3::Dot(n, hit.point) - radius;
    carTransform.SetPosition(carTransform.position() - hit.normal * d);
}
