#pragma once
#include <array>

#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Types.hpp"
#include "engine/vehicle/TruckModule.hpp"
#include "game/vehicle/truck/TruckLean.hpp"

namespace eng {
class TruckVehicle;
class WheelCollider;
}  // namespace eng

// Keeps a truck on its wheels: while it falls leaning with a wheel off the ground it is turned back
// upright, and in the air its speed is held to maxSpeedInAir.
class TruckRaceModule : public eng::TruckModule {
public:
    std::array<eng::Ref<eng::WheelCollider>, 4> wheels;  // front 1, front 2, rear 1, rear 2
    eng::Vector3 upVehicle{0, 1, 0};
    eng::AnimationCurve forceTorque = TruckLean::DefaultForceTorque();
    float maxSpeedInAir = 30;  // m/s

    void Initialize(eng::TruckVehicle& vehicle) override;
    void FixedUpdate() override;
    // The world torque this step's righting applies (zero when none), N·m.
    eng::Vector3 RightingTorque();

protected:
    // Whether the righting torques apply, given how many wheels are down and the fall.
    virtual bool Rights(bool falling, float tilt) const;
    bool Grounded(int wheel) const;
    eng::Ref<eng::TruckVehicle> vehicle_;
};

// The same module, righting a truck that has any wheel down, or that falls nearly level in the air.
class ModuleBalanceTruck : public TruckRaceModule {
protected:
    bool Rights(bool falling, float tilt) const override;
};

template <class T>
class StoringTruckModuleWrapper : public eng::TruckModuleWrapperOf<T> {
public:
    void SetModule(eng::TruckModule* module) override {
        if (auto* m = dynamic_cast<T*>(module)) this->module = *m;
    }
};
class TruckRaceModuleWrapper : public StoringTruckModuleWrapper<TruckRaceModule> {};
class ModuleBalanceTruckWrapper : public StoringTruckModuleWrapper<ModuleBalanceTruck> {};
