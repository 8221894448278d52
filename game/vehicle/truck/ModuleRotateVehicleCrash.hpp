#pragma once
#include <array>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/vehicle/TruckModule.hpp"
#include "game/vehicle/truck/TruckLean.hpp"

namespace eng {
class TruckVehicle;
class WheelCollider;
}  // namespace eng
class SO_EventChanel;

// Notices a truck lying still on its side or roof, turns it back upright while the gas is held, and
// stands it up at once on the flip channel. It talks to the HUD only through its four channels; a
// module without channels raises and hears nothing.
class ModuleRotateVehicleCrash : public eng::TruckModule {
public:
    std::array<eng::Ref<eng::WheelCollider>, 4> wheels;
    float allowedAngle = 70;
    bool flippedOver = false;
    float maxDetectionSpeed = 0.6f;  // m/s and rad/s
    float timeout = 1;
    bool _flipOverInProgress = false;
    bool flip = false;
    float rotateForce = 0;
    float cacheMass = 0;
    SO_EventChanel* so_TruckCrashChanel = nullptr;
    SO_EventChanel* so_TruckEndCrashChanel = nullptr;
    SO_EventChanel* so_TruckCrashCanNotRotateChanel = nullptr;
    SO_EventChanel* so_FlipChanel = nullptr;
    eng::AnimationCurve forceTorque = TruckLean::DefaultForceTorque();
    eng::AnimationCurve timeProcess{eng::Keyframe{0, 0, 0, 0}, eng::Keyframe{5, 1, 0, 0}};
    float timerProcess = 0;
    bool crashVertical = false;
    eng::RoutineHandle corShowBtnReset;
    float timeShowBtnReset = 3;

    ModuleRotateVehicleCrash() = default;
    // A copy takes the settings; the subscription and the routines stay with the original.
    ModuleRotateVehicleCrash(const ModuleRotateVehicleCrash& other);
    ModuleRotateVehicleCrash& operator=(const ModuleRotateVehicleCrash&) = delete;

    void Initialize(eng::TruckVehicle& vehicle) override;
    void Enable() override;
    void Disable() override;
    void FixedUpdate() override;
    void Destroy() override;

    // One look at the truck, as the check routine takes every `timeout` seconds.
    void Check();
    void FlipOverInstantly();

private:
    bool RotatingActive() const;
    void StartCrash();
    void FlipFalse();
    void ClearConstraints();
    eng::Routine CheckLoop();
    eng::Routine ShowResetButton();
    eng::Routine RestoreAtFrameEnd();

    eng::Ref<eng::TruckVehicle> vehicle_;
    eng::EventToken flipToken_ = 0;
    bool subscribed_ = false;
    eng::RoutineHandle check_;
};

class ModuleRotateVehicleWrapper : public eng::TruckModuleWrapperOf<ModuleRotateVehicleCrash> {};
