/*
 * Decides whether a body entering the finish wins, and records where it lands. OnTriggerEnter
 * filters the body, hands it to the landing platform, takes its position or predicts a touchdown,
 * and then reports the win. PredictDropPosition simulates the flight without moving the body.
 */
#include "game/modes/triggers/CarVolumeWin.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void CarVolumeWin::OnTriggerEnter(eng::Collider& other) {
    if (TrackLevelGlobalEvent::win) return;
    eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other);
    KVD_CarController* car = nullptr;
    if (body) {
        car = body->GetComponent<KVD_CarController>();
        // A tagged body without a car, or a car out of control, ends here and is not tried as a
        // ragdoll.
        if (!car || !car->canControl) return;
    } else if (!(body = TriggerTargets::RootMuscleBodyOf(other))) {
        return;
    }
    contactRigidbody = body;

    // The platform sits on the volume's grandparent.
    eng::Transform* parent = transform().parent();
    eng::Transform* grandparent = parent ? parent->parent() : nullptr;
    // The platform is filled in before the prediction, so it knows the body even when no win
    // follows.
    if (auto* platform = grandparent ? grandparent->GetComponent<LandingPlatform>() : nullptr) {
        platform->carVolumeWin = this;
        platform->contactRigidbody = body;
    }

    if (!predictCollider) contactPosition = body->position();
    else if (!PredictDropPosition(*body, 2)) return;

    // An AI car has its contact recorded but does not win.
    if (car && car->isAI) return;
    TrackLevelGlobalEvent::NotifyEventWin();
}

bool CarVolumeWin::PredictDropPosition(const eng::Rigidbody& body, float maxTime) {
    eng::Collider* surface = predictCollider.Get();
    const float dt = eng::Time::fixedDeltaTime();
    if (surface && dt > 0) {
        // The share of velocity kept per step: a step of 0.02 s and a drag of 0.5 give 0.99. The
        // clamp stops a large drag from reversing the motion.
        const float k = std::clamp(1 - dt * body.drag(), 0.f, 1.f);
        const eng::Vector3 g = eng::Physics::gravity();
        eng::Vector3 p = body.position(), v = body.velocity();
        // The surface is tested only after the path drops below 4 units above the volume, so a
        // body that stays higher for the whole time gets no touchdown.
        const float referenceHeight = (transform().position() + eng::Vector3(0, 4, 0)).y;
        bool armed = false;
        for (float t = 0;;) {
            t += dt;
            const eng::Vector3 step = v * dt;
            const eng::Vector3 next = p + step;
            if (armed) {
                const float length = eng::Vec3::Magnitude(step);
                eng::RaycastHit hit;
                // The ray is as long as this step, so a hit lies between p and next. Very short
                // steps are skipped because the direction divides by the length.
                if (length > 1e-5f && surface->Raycast(eng::Ray(p, step / length), hit, length)) {
                    contactPosition = hit.point;
                    contactTime = t;
                    return true;
                }
            } else if (next.y < referenceHeight) {
                armed = true;  // the step that crosses the height is not itself tested
            }
            v = k * v + g * dt;
            p = next;
            // Checked after the step's test, so the last step tested may end just past maxTime.
            if (t > maxTime) break;
        }
    }
    contactPosition = eng::Vector3(0.f);
    contactTime = -1;
    return false;
}
