#pragma once
#include <vector>

namespace eng {
class SceneObject;
}

namespace content {

// What sets one truck template apart.
struct TruckSpec {
    int number = 1;          // Trucks/car_<number>
    float mass = 2200;       // kg
    float torque = 3000;     // N·m per wheel from a standstill
    float maxSpeed = 100;    // km/h
    float length = 4.4f, width = 2.3f;  // chassis, metres
    float wheelRadius = 0.8f;
    float hue = 0;
};
const std::vector<TruckSpec>& TruckSpecs();

// The channels the crash module talks to the HUD through, and the two reset assets.
void InstallTruckAssets();
// Fills the truck template object (already under the "Trucks" root): chassis, cab, bed, lights,
// big wheels on long suspension, the truck package and the game's truck layer.
void BuildTruckTemplate(eng::SceneObject& truck, int number);

}  // namespace content
