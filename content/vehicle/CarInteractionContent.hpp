#pragma once

namespace eng {
class SceneObject;
}

namespace content {
struct CarModel;

// What a character needs to get into the car template: the driver's door on a pivot, the stand
// point beside it, the door sounds, the IK points (seat, wheel, door handle) on the interactable
// child.
void AddCarInteraction(eng::SceneObject& car, const CarModel& spec);

// The enter-car trigger volume tagged "EnterCar": placed where a car is parked, not on the car, so
// it stays behind when the car drives off.
inline constexpr const char* kEnterCarVolumeTemplate = "EnterCar Volume";
eng::SceneObject* BuildEnterCarVolumeTemplate();

}  // namespace content
