#pragma once
namespace eng {
class Rigidbody;
class SceneObject;
class TruckInput;
}  // namespace eng
class KVDCameraController;

namespace content {

// The truck chase camera: rig root "KVDCameraController", pivot with the anti-clip trigger, main camera.
// Follows `target` (when set) from behind it.
KVDCameraController* BuildTruckCamera(eng::Rigidbody* target);

// The truck's on-screen controls (gas, brake, left, right, handbrake) on their own canvas, wired to
// the truck's input. Returns the canvas object, which the play modes show and hide.
eng::SceneObject* BuildTruckControls(eng::TruckInput* input);

}  // namespace content
