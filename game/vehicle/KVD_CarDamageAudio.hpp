#pragma once
#include "engine/core/Behaviour.hpp"
#include "game/vehicle/CarLinks.hpp"

namespace eng {
class MeshFilter;
}

// The collision side and the sounds of a car: crash sounds, contact sparks with a haptic pulse, the
// body bending on hard hits (each car bends its own copy of its meshes), sliding sparks, the
// upside-down reset, and the engine, wind, brake, reversing and gear-shift sounds.
class KVD_CarDamageAudio : public eng::Behaviour, public ICarDamageAudio {
public:
    // Upside-down reset: roll window (degrees), speed limit (km/h) and the time it must add up to.
    static constexpr float resetSpeed = 10, resetDelay = 3, resetLift = 3;

    void CreateSounds(KVD_CarController& car) override;
    void SetUpDamage(KVD_CarController& car) override;
    void FrameUpdate(KVD_CarController& car) override;
    void ApplyEngineSound(KVD_CarController& car) override;
    void EngineStartSound(KVD_CarController& car) override;
    void GearShiftSound(KVD_CarController& car) override;
    void ReversingSound(KVD_CarController& car, bool reversing) override;
    // The car's own contacts come through ICarDamageAudio; the behaviour's stay reachable.
    using eng::Behaviour::OnCollisionEnter;
    using eng::Behaviour::OnCollisionStay;
    void OnCollisionEnter(KVD_CarController& car, const eng::Collision& collision) override;
    void OnCollisionStay(KVD_CarController& car, const eng::Collision& collision) override;
    void UpsideDownReset(KVD_CarController& car) override;

    // Bends one deformable mesh at the collision's contacts (index into the car's lists).
    static void DeformMesh(KVD_CarController& car, size_t index, const eng::Collision& collision, float cos);
    static void Repair(KVD_CarController& car, float deltaTime);
    static void UpsideDownReset(KVD_CarController& car, float deltaTime);
};
