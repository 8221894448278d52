/*
 * Copies the wheel collider's world pose onto this object's transform in LateUpdate; without a
 * wheel the transform keeps its last pose.
 */
#include "engine/vehicle/TruckWheelModel.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace eng {

void TruckWheelModel::LateUpdate() {
    auto* w = wheel.Get();
    if (!w) return;
    Vector3 position;
    Quaternion rotation;
    w->GetWorldPose(position, rotation);
    transform().SetPositionAndRotation(position, rotation);
}

}  // namespace eng
