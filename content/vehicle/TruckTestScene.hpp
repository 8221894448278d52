#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Types.hpp"
#include "game/vehicle/truck/TruckResetContracts.hpp"

namespace eng {
class TruckVehicle;
}

namespace content {

// The places of the TruckTest scene, so tests drive the same ground.
struct TruckTestLayout {
    static constexpr float kHalfSize = 300;  // the walled square of flat ground
    eng::Vector3 start{0, 1.2f, -220};        // facing +z, down the long straight
    float rampZ = 20;                       // foot of the jump ramp on the straight
    float rampHeight = 6;
    eng::Vector3 bankStart{-120, 1.2f, -80};  // facing +z at the foot of the bank, which rises to the left
    eng::Vector3 pitCentre{120, 0, 0};
    float pitHalfSize = 15;
    float pitFloor = -25;
    eng::Vector3 waypoints[2] = {{95, 0, -10}, {95, 0, 10}};  // beside the pit
};
const TruckTestLayout& TruckTestPlaces();

// The truck's line in TruckTest: two points beside the pit.
class TruckTestWaypoints : public eng::Behaviour, public IGetDataWaypoint {
public:
    std::vector<eng::Vector3> points;
    eng::Vector3 GetCurrentWaypoint() const override { return points.empty() ? eng::Vector3(0.f) : points[0]; }
    eng::Vector3 GetNextWaypoint() const override { return points.size() < 2 ? GetCurrentWaypoint() : points[1]; }
    bool HasWaypoints() const override { return !points.empty(); }
};

// Says in the log what the truck did, and raises the flip channel on F until the HUD's reset button exists.
class TruckTestLog : public eng::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::EventToken air_ = 0, fast_ = 0, crash_ = 0, righted_ = 0;
    bool subscribed_ = false;
};

void RegisterTruckTestScene();
// The truck the scene places (car_9), after a load of "TruckTest".
eng::TruckVehicle* TruckTestTruck();

}  // namespace content
