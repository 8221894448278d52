#pragma once
// The chase camera rig and the driving HUD of a play scene, built for a car.
class KVD_CarController;
class KVDCamera;
class KVDUIController;

namespace content {

// Rig root "KVDCamera", pivot with the anti-clip trigger, and the main camera with its effect
// switchboard (boost, nitro, wasted) and screen shake. Registered in CameraHandleManager.
KVDCamera* BuildChaseCamera(KVD_CarController* car);

// The touch HUD (gas, brake, left, right, handbrake, nitro, exit, speed, nitro counter, on-car
// meter) with the keyboard bridge, bound to the car and shown.
KVDUIController* BuildDrivingHud(KVD_CarController* car);

}  // namespace content
