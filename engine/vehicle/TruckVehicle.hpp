#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Rigidbody;
class TruckInput;
class TruckModule;
class TruckModuleWrapper;
class WheelCollider;

// How a truck drives; a copy of the truck takes all of it.
struct TruckVehicleSettings {
    float maxMotorTorque = 3000;    // N·m per wheel from a standstill, all four driven
    float maxSpeed = 100;           // km/h: the drive fades to nothing here
    float maxReverseSpeed = 30;     // km/h
    float maxBrakeTorque = 5000;    // N·m per wheel
    float handbrakeTorque = 10000;  // N·m on each rear wheel
    float rollingBrakeTorque = 500; // N·m per wheel with no pedal, so a truck left alone comes to rest
    float maxSteerAngle = 30;       // degrees
    float steerSpeed = 4;           // full locks per second
    bool steerReturn = true;        // with no steering input the wheels return to the centre
    bool operator==(const TruckVehicleSettings&) const = default;
};

// A four-wheeled truck on the root of its hierarchy: its body, its wheels in the order front 1,
// front 2, rear 1, rear 2, a drive with brakes and steering read from its TruckInput, and the
// modules of its wrappers, stepped after the drive every physics step.
class TruckVehicle : public Behaviour, public TruckVehicleSettings {
public:
    static constexpr int kFront1 = 0, kFront2 = 1, kRear1 = 2, kRear2 = 3;

    Ref<Rigidbody> rb;
    std::array<Ref<WheelCollider>, 4> wheels;
    Ref<TruckInput> input;
    float speed = 0;        // km/h, signed along the truck's forward
    float steerAngle = 0;   // degrees, the front wheels' current angle

    TruckVehicle() = default;
    // A copy takes the settings and the handles; the drive state and the modules start afresh.
    TruckVehicle(const TruckVehicle& other)
        : Behaviour(other), TruckVehicleSettings(other), rb(other.rb), wheels(other.wheels), input(other.input) {}

    const TruckVehicleSettings& settings() const { return *this; }
    bool IsGrounded(int wheel) const;
    Vector3 WheelLocalPosition(int wheel) const;

    // The module of type T among the truck's wrappers, or null.
    template <class T>
    T* GetModule() {
        for (auto* m : Modules())
            if (auto* t = dynamic_cast<T*>(m)) return t;
        return nullptr;
    }
    std::vector<TruckModule*> Modules();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void CollectModules();
    void Drive();

    std::vector<Ref<TruckModuleWrapper>> wrappers_;
    bool collected_ = false;
};

}  // namespace eng
