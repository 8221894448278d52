/*
 * Both buttons close the menu before running their callback, so the callback may reopen it.
 */
#include "game/frontend/HomeMenuUIController.hpp"

#include "engine/core/SceneObject.hpp"

void HomeMenuUIController::PlayClicked() {
    sceneObject().SetActive(false);
    OnPlay.Invoke();
}

void HomeMenuUIController::GarageClicked() {
    sceneObject().SetActive(false);
    OnEnterGarage.Invoke();
}
