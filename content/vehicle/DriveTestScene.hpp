#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

class KVD_CarController;

namespace content {

// Drives a car from the keyboard until the touch HUD exists: W/Up gas, S/Down brake and reverse,
// A/D or Left/Right steer, Space handbrake, R puts the car back on the road, I turns the engine off
// and on again, X blows the car up (when it carries a "CarExplosion"). It writes the car's
// input fields as the HUD does, so the car cannot tell them apart.
class KeyboardCarDriver : public eng::Behaviour {
public:
    eng::Ref<KVD_CarController> car;
    eng::Vector3 startPosition{0.f};
    eng::Quaternion startRotation{1.f, 0.f, 0.f, 0.f};
    float steer = 0;  // eased toward the keys, as the HUD's buttons ease
    bool drive = true;  // off where the driving HUD takes the keys; R still resets

    void Update() override;
    float loudestSqueal = 0;  // the skid sound's highest volume so far
    // Where the run left the car, and what the run did to it, for whoever reads the log.
    void OnApplicationQuit() override;
    // How far the most bent vertex of the car's body is from its rest place, metres.
    static float LargestDent(const KVD_CarController& car);
    // Upright on the nearest point of the car's path, or at the start without one.
    void PutBackOnRoad();
};

// A plain camera that trails the car's heading from behind and above.
class CarFollowCamera : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> target;
    float distance = 7.5f;
    float height = 2.6f;
    float damping = 4;

    void LateUpdate() override;
    void Snap();

private:
    eng::Vector3 heading_{0.f, 0.f, 1.f};
};

// The places and pieces of the DriveTest scene, so tests can drive the same road.
struct DriveTestLayout {
    static constexpr float kStraightLength = 3000;  // the asphalt runway along +z from the start
    static constexpr float kRampX = 40;              // a line of ramps beside the runway
    static constexpr float kWallX = -16;             // a concrete wall along the runway's left side
    // The stunt track beside the runway, piece by piece.
    enum Piece { Approach, Curve, Link, Jump, Landing, Loop, Run, WallRide, Exit, Finish, PieceCount };
    struct Pose {
        eng::Vector3 position{0.f};
        eng::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    };
    Pose pieceStart[PieceCount];  // on the road at the middle, facing along it
    Pose finish;
};
// Filled when the scene is built.
const DriveTestLayout& DriveTestPlaces();

void RegisterDriveTestScene();
// The car_9 the scene places, after a load of "DriveTest".
KVD_CarController* DriveTestCar();

}  // namespace content
