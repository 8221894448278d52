#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

// The base of the game's screens: show, hide and set-active, with one-shot callbacks that chain one
// step after a screen opens or closes.
class BaseUIController : public eng::Behaviour {
public:
    eng::Ref<eng::SceneObject> blocker;  // blocks input while active
    float showBlockDuration = 1;
    float hideBlockDuration = 1;
    eng::Callback<> OnShow;
    eng::Callback<> OnHide;

    bool IsActive() const;
    // Activates the screen, then runs OnShow once.
    virtual void Show();
    // Deactivates the screen, then runs OnHide once.
    virtual void Hide();
    // No callbacks.
    virtual void SetActive(bool flag);

    // For the show and hide steps: the blocker is up for `duration` seconds (a tween, so it follows the
    // tween clock); nothing when duration <= 0.
    void Block(float duration);
};
