/*
 * Switches a screen's object on and off and runs the one-shot callback after each switch. Block
 * raises the input blocker for a time and lowers it from a delayed call.
 */
#include "game/foundation/ui/BaseUIController.hpp"

#include "engine/core/Log.hpp"
#include "engine/tween/Tween.hpp"

bool BaseUIController::IsActive() const { return sceneObject().activeSelf(); }

void BaseUIController::Show() {
    sceneObject().SetActive(true);
    // Taken before it runs, so a callback that chains the next step on this screen keeps it.
    if (auto fn = OnShow.Take()) fn();
}

// The object is already inactive when the callback runs, so IsActive gives false inside it.
void BaseUIController::Hide() {
    sceneObject().SetActive(false);
    if (auto fn = OnHide.Take()) fn();
}

void BaseUIController::SetActive(bool flag) { sceneObject().SetActive(flag); }

void BaseUIController::Block(float duration) {
    if (duration <= 0) return;
    eng::SceneObject* b = blocker.Get();
    if (!b) {
        eng::LogWarning("BaseUIController: " + name() + " has no blocker to block input with");
        return;
    }
    b->SetActive(true);
    // The callback holds a Ref rather than the raw pointer, so a blocker destroyed before the time
    // is up is skipped.
    eng::Ref<eng::SceneObject> ref = blocker;
    eng::Tween::DelayedCall(duration, [ref] {
        if (auto* o = ref.Get()) o->SetActive(false);
    }).SetTarget(*b);
}
