/*
 * Asks the condition object on each physics step whether the truck is out, and if so moves it to
 * the waypoint given by a component on the truck. The body is stopped and made kinematic before
 * the move, and the Release routine hands it back to physics a second later. Without a condition,
 * a reset object or waypoints nothing happens.
 */
#include "game/vehicle/truck/ResetTruckWhenOutRaceModule.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/vehicle/TruckVehicle.hpp"

void ResetTruckWhenOutRaceModule::Initialize(eng::TruckVehicle& vehicle) {
    vehicle_ = &vehicle;
    // A provider assigned beforehand wins; otherwise the first component that implements the
    // interface is taken.
    if (!getDataWaypoint)
        for (auto* c : vehicle.GetComponents<eng::Component>())
            if (dynamic_cast<IGetDataWaypoint*>(c)) {
                getDataWaypoint = c;
                break;
            }
}

const IGetDataWaypoint* ResetTruckWhenOutRaceModule::Provider() const {
    return dynamic_cast<const IGetDataWaypoint*>(getDataWaypoint.Get());
}

void ResetTruckWhenOutRaceModule::FixedUpdate() {
    auto* v = vehicle_.Get();
    if (!v || !conditionObject || !resetTruckOnRaceObject) return;
    if (!conditionObject->CanResetTruckOnRace(v->transform())) return;
    // With nothing to put it back on, the truck stays where it fell.
    const IGetDataWaypoint* line = Provider();
    if (!line || !line->HasWaypoints()) return;
    auto* body = v->rb.Get();
    if (!body) return;
    body->SetVelocity(eng::Vector3(0.f));
    body->SetAngularVelocity(eng::Vector3(0.f));
    body->SetIsKinematic(true);
    eng::Vector3 at = line->GetCurrentWaypoint();
    eng::Vector3 heading = line->GetNextWaypoint() - at;
    // Both reset types put the truck at the current waypoint.
    (void)resetTruckOnRaceObject->GetTypeReset();
    // When the current and next waypoints coincide there is no heading to look along, so the truck
    // keeps its rotation.
    eng::Quaternion facing = eng::Vec3::SqrMagnitude(heading) > 1e-8f ? eng::Quat::LookRotation(heading)
                                                                       : v->transform().rotation();
    v->transform().SetPositionAndRotation(at + eng::Vector3(0, 1, 0) * resetTruckOnRaceObject->GetOffsetYSpawn(), facing);
    eng::Log(v->sceneObject().name + " put back on its line");
    // A second reset during the hold restarts the full second; the earlier routine would otherwise
    // free the body too soon.
    if (release_) v->StopRoutine(release_);
    release_ = v->StartRoutine(Release());
}

eng::Routine ResetTruckWhenOutRaceModule::Release() {
    co_await eng::WaitSeconds(1);
    if (auto* v = vehicle_.Get())
        if (auto* body = v->rb.Get()) body->SetIsKinematic(false);
}

void ResetTruckWhenOutRaceModule::Destroy() {
    // Release reads this module's members after its wait, so it must not outlive the module.
    if (auto* v = vehicle_.Get(); v && release_) v->StopRoutine(release_);
}
