#pragma once
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"

class KVD_CarController;

// A boost pad: a car driving over it is thrown forward, its velocity multiplied on a run of
// physics steps; the player's car also gets the camera's boost pulse, the pad's sound and its
// nitro flames (effects only) while on the pad.
class CarBoosterPlantform : public eng::Behaviour {
public:
    float velocityMul = 1.075f;
    int forceCount = 5;           // the player's car is pushed forceCount + 1 steps, AI cars 5 more
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<KVD_CarController> carController;  // the last car that entered
    bool isClampSpeed = false;
    float maxSpeed = 180;         // km/h, the cap before the push when isClampSpeed

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // The steps a car of this kind is pushed.
    int BoostSteps(bool ai) const { return forceCount + (ai ? 5 : 0) + 1; }

private:
    eng::Routine Boost(eng::Ref<eng::Rigidbody> body, int steps);
    // One push per pass, however many of the car's colliders cross the pad.
    BodiesInside<bool> inside_;
};
