#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Collider;
class Rigidbody;
}  // namespace eng

// The Track finish volume: the player's car (in control) or the character's ragdoll entering it
// wins the level. With a prediction surface, a body coming in on a steep fall wins only when its
// flight meets that surface within two seconds; the touchdown is kept for the win camera.
class CarVolumeWin : public eng::Behaviour {
public:
    eng::Ref<eng::Collider> predictCollider;  // may be absent
    eng::Vector3 contactPosition{0.f};
    eng::Ref<eng::Rigidbody> contactRigidbody;
    float contactTime = 0;  // seconds from the entry to the predicted touchdown

    void OnTriggerEnter(eng::Collider& other) override;

    // Steps the body's flight forward (no rotation) until it meets predictCollider; false, with
    // contactPosition zero and contactTime -1, when it does not within maxTime seconds.
    bool PredictDropPosition(const eng::Rigidbody& body, float maxTime);
};
