#pragma once

namespace eng {
class SceneObject;
}

namespace content {
struct CarSpec;

// What a character needs to get into the car template: the driver's door on a pivot, the stand
// point beside it, the door sounds, the IK points (seat, wheel, door handle) on the interactable
// child, and the enter-car trigger volume tagged "EnterCar" around the car.
void AddCarInteraction(eng::SceneObject& car, const CarSpec& spec);

}  // namespace content
