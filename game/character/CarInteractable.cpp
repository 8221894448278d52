/*
 * Swings a car's door and turns the left hand's close-door IK target with it. OpenDoor starts a
 * routine that steers the door at the hand frame by frame until isOpenningDoor drops, and
 * CloseDoor tweens the door back to its identity rotation. CloseDoor does not end the following
 * itself, so OpenDoor with open false has to come first, or both would write the door's rotation.
 */
#include "game/character/CarInteractable.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/tween/Tween.hpp"

using namespace eng;

void CarInteractable::Awake() {
    // A later Awake must not store a target that CloseDoor has already turned.
    if (savedStartRotation_) return;
    CarIKPoints* points = carIkPoints.Get();
    if (Transform* target = points ? points->armLeft_CloseDoor_Target.Get() : nullptr)
        ik_ArmLeft_CloseDoor_Target_StartRotation = target->localRotation();
    savedStartRotation_ = true;
}

Transform* CarInteractable::door() const {
    Transform* pivot = doorPivot.Get();
    return pivot && pivot->childCount() > 0 ? pivot->GetChild(0) : nullptr;
}

void CarInteractable::OpenDoor(Transform* hand, bool open) {
    if (!open) {
        isOpenningDoor = false;
        return;
    }
    isOpenningDoor = true;
    if (auto* sfx = sfxOpenDoor.Get()) sfx->Play();
    StartRoutine(FollowHand(hand));
    CarIKPoints* points = carIkPoints.Get();
    if (Transform* target = points ? points->armLeft_CloseDoor_Target.Get() : nullptr)
        target->SetLocalRotation(ik_ArmLeft_CloseDoor_Target_StartRotation);
}

Routine CarInteractable::FollowHand(Ref<Transform> hand) {
    Transform* d = door();
    float angle = 0;
    while (isOpenningDoor) {
        Transform* pivot = doorPivot.Get();
        Transform* h = hand.Get();
        if (!pivot || !h || !d) co_return;
        Vector3 local = pivot->InverseTransformPoint(h->position());
        // Zero when the hand is straight behind the pivot: local (0, 0, -1) gives 0 degrees, (-1,
        // 0, 0) gives 90.
        float wanted = std::atan2(-local.x, -local.z) * Mathf::Rad2Deg;
        // At 60 fps this covers half of the remaining angle per frame; from 1/30 s upwards the
        // clamp lands on it exactly.
        angle += (wanted - angle) * Mathf::Clamp01(followSharpness * Time::deltaTime());
        d->SetLocalRotation(Quat::Euler(0, angle, 0));
        co_await NextFrame();
    }
}

void CarInteractable::CloseDoor() {
    if (Transform* d = door()) {
        Ref<CarInteractable> self(this);
        Tween::LocalRotateTo(*d, Quat::identity, closeDoorDuration).SetEase(Ease::OutQuad).OnComplete([self] {
            if (auto* s = self.Get())
                if (auto* sfx = s->sfxCloseDoor.Get()) sfx->Play();
        });
    }
    // The left hand swings the door shut.
    CarIKPoints* points = carIkPoints.Get();
    if (Transform* target = points ? points->armLeft_CloseDoor_Target.Get() : nullptr)
        Tween::LocalRotateTo(*target, Quat::AngleAxis(90, target->right()) * ik_ArmLeft_CloseDoor_Target_StartRotation,
                             closeDoorArmDuration);
}
