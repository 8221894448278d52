/*
 * Looks its muscle up by index in the controller at each collision instead of keeping a pointer
 * into the vector, and drops the event when the controller, the index or the handler interface is
 * not there.
 */
#include "game/character/MuscleCollsionCallback.hpp"

#include "engine/physics/Collider.hpp"
#include "game/character/BehaviourFallLite.hpp"

MuscleLite* MuscleCollsionCallback::muscle() const {
    RagdollController* rc = ragdollController.Get();
    if (!rc || muscleIndex < 0 || muscleIndex >= static_cast<int>(rc->muscles.size())) return nullptr;
    return &rc->muscles[static_cast<size_t>(muscleIndex)];
}

void MuscleCollsionCallback::OnCollisionEnter(const eng::Collision& collision) {
    eng::Collider* other = collision.collider.Get();
    if (other && other->sceneObject().tag == "Muscle") return;
    auto* h = dynamic_cast<ICollisionEventHandler*>(handler.Get());
    MuscleLite* m = muscle();
    if (h && m) h->CollisionEnter(*m, collision);
}
