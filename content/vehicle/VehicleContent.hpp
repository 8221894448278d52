#pragma once
#include <vector>

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng
class KVD_CarController;

namespace content {

// What sets one car template apart; the garage's figures come from these.
struct CarModel {
    int number = 1;         // car_<number>
    float mass = 1300;      // kg
    float engineTorque = 2000;
    float maxspeed = 220;   // km/h
    float brakeTorque = 2000;
    float length = 4.2f, width = 1.8f, height = 1.35f;  // metres
    float wheelRadius = 0.34f;
    int style = 0;          // 0 saloon, 1 coupe, 2 hatchback, 3 pick-up
    float hue = 0;          // body colour
};
const std::vector<CarModel>& CarModels();

// Physic materials, sounds, effect templates and wheel templates the cars need; before the cars.
void InstallVehicleParts();
// The car template "car_<number>" with body, centre of mass, wheels, nitro child and interactable.
eng::SceneObject* BuildCarTemplate(int number);
// What the car builder will do later for a placed car: a copy of the wheel template in each wheel
// slot, bound to the car's wheels. Returns false when the template is missing.
bool FitWheels(KVD_CarController& car, const char* wheelTemplate);

}  // namespace content
