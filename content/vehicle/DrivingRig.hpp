#pragma once
// The chase camera rig and the driving HUD of a play scene, built for a car.
#include <string>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class PressRelay;
class SceneObject;
class Transform;
}  // namespace eng
class CameraCollision;
class KVD_CarController;
class KVDCamera;
class KVDUIController;

namespace content {

// A pad of the touch HUD that acts while held: a tinted image with its caption, pinned by its centre
// to `anchor` of its parent.
eng::PressRelay* HoldPad(const std::string& name, eng::Transform& parent, eng::Vector2 anchor, eng::Vector2 position,
                         eng::Vector2 size, eng::Color color, const std::string& caption);

// Under a camera rig's root: the pivot with its anti-clip trigger, and the main camera as its child.
CameraCollision* BuildCameraPivot(eng::SceneObject& root);

// Rig root "KVDCamera", pivot with the anti-clip trigger, and the main camera with its effect
// switchboard (boost, nitro, wasted) and screen shake. Registered in CameraHandleManager.
KVDCamera* BuildChaseCamera(KVD_CarController* car);

// The touch HUD (gas, brake, left, right, handbrake, nitro, exit, speed, nitro counter, on-car
// meter) with the keyboard bridge, bound to the car and shown.
KVDUIController* BuildDrivingHud(KVD_CarController* car);

}  // namespace content
