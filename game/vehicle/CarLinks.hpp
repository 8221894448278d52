#pragma once
// What the car asks of the parts of the game built on top of it. Each interface is implemented
// later by the class named beside it; until then the car gets the neutral answers of the defaults
// below, and a car without a link behaves as a car outside any play mode.
//
//   ITrackGamePlayQueries  the Track and Ramp manager (TrackGamePlay): mode, start poses, the player's
//                          checkpoint, the landing collider, the AI lateral offsets, the driving HUD.
//                          The car holds it as `trackGameplay` (a handle to the manager's behaviour).
//   IDrivingHud            the driving HUD (KVDUIController): the car's StopNitro stops its nitro.
//   ICarNitro              the nitro (TurboController) on the car's nitro child: `turboController`.
//   ICarAIDriver           the AI driver (CarAIHandler): `carAIHandler`, its lateral factor, reset and restart.
//   ICarDamageAudio        damage, collisions, the upside-down reset and the car's sounds: a behaviour
//                          on the car root that the controller finds at creation (`damageAudio`) and
//                          calls where those steps belong in its own.
//
// Links are handles to behaviours, cast when called, so a destroyed manager, HUD or driver reads as
// absent.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Collider;
class Rigidbody;
struct Collision;
}  // namespace eng
class KVD_CarController;

class IDrivingHud {
public:
    virtual ~IDrivingHud() = default;
    virtual void StopNitro() {}
};

// A checkpoint as the car sees it: where a respawned car goes and the ground it is aligned on.
struct CarCheckPointPlace {
    eng::Vector3 position{0.f};
    eng::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    eng::Collider* raycastCollider = nullptr;
};

class ITrackGamePlayQueries {
public:
    virtual ~ITrackGamePlayQueries() = default;
    virtual bool IsTrackMode() const { return false; }
    virtual eng::Vector3 GetCarPosition(int /*slot*/) const { return eng::Vector3(0.f); }
    virtual eng::Quaternion GetCarRotation(int /*slot*/) const { return eng::Quaternion(1.f, 0.f, 0.f, 0.f); }
    // False while the player has passed no checkpoint.
    virtual bool GetCurrentCheckPoint(CarCheckPointPlace& /*place*/) const { return false; }
    virtual eng::Collider* landingCollider() const { return nullptr; }
    // Lateral offset per car slot; may be shorter than the car list, or empty.
    virtual const std::vector<float>& latteralOffetAIList() const {
        static const std::vector<float> none;
        return none;
    }
    // An AI car crossed a checkpoint (given as the checkpoint volume's behaviour).
    virtual void SetCarAICheckpoint(KVD_CarController& /*car*/, eng::Behaviour* /*checkPoint*/) {}
    virtual IDrivingHud* kvdUIController() const { return nullptr; }
};

class ICarNitro {
public:
    virtual ~ICarNitro() = default;
    virtual void SetTarget(eng::Rigidbody* /*body*/) {}
    virtual void Initialize() {}
    virtual void OnUpdate(float /*input*/, float /*deltaTime*/) {}
    virtual bool isActive() const { return false; }
    virtual void StopFx() {}
    virtual void ResetState() {}
};

class ICarAIDriver {
public:
    virtual ~ICarAIDriver() = default;
    virtual float LateralFactor() const { return 1.f; }
    // Stops driving: no start pending, inputs zero (the respawn begins with it).
    virtual void ResetCar() {}
    // Drives again after the start wait with a random gas (the respawn ends with it).
    virtual void RestartCar() {}
};

class ICarDamageAudio {
public:
    virtual ~ICarDamageAudio() = default;
    // At creation, after the torque curves: the car's sound sources.
    virtual void CreateSounds(KVD_CarController& /*car*/) {}
    // Once before the first frame, when the car uses damage.
    virtual void SetUpDamage(KVD_CarController& /*car*/) {}
    // Each frame: sounds, the upside-down reset, then (with damage) the repair step.
    virtual void FrameUpdate(KVD_CarController& /*car*/) {}
    // The upside-down reset step on its own, over the car's last frame time (the AI respawn runs it).
    virtual void UpsideDownReset(KVD_CarController& /*car*/) {}
    // The end of every wheel's motor-torque step.
    virtual void ApplyEngineSound(KVD_CarController& /*car*/) {}
    // The delayed engine start and each gear shift begin with these.
    virtual void EngineStartSound(KVD_CarController& /*car*/) {}
    virtual void GearShiftSound(KVD_CarController& /*car*/) {}
    // Each gearbox step: plays while reversing, silent otherwise.
    virtual void ReversingSound(KVD_CarController& /*car*/, bool /*reversing*/) {}
    virtual void OnCollisionEnter(KVD_CarController& /*car*/, const eng::Collision& /*collision*/) {}
    virtual void OnCollisionStay(KVD_CarController& /*car*/, const eng::Collision& /*collision*/) {}
};

// The linked behaviour as the interface, or null when it is gone or does not implement it.
template <class I>
I* LinkAs(const eng::Ref<eng::Behaviour>& link) {
    return dynamic_cast<I*>(link.Get());
}
