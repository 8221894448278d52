#include "game/frontend/GarageUIController.hpp"

#include "engine/core/SceneObject.hpp"

void GarageUIController::SetReadyMode(bool ready) {
    readyMode_ = ready;
    if (auto* o = readyButton.Get()) o->SetActive(ready);
    if (auto* o = playButton.Get()) o->SetActive(!ready);
}

void GarageUIController::PlayClicked() { OnPlay.Invoke(); }

void GarageUIController::BackClicked() {
    // The home scene reads OnHide when the screen closes; it stays set for the next opening.
    sceneObject().SetActive(false);
    OnHide.Invoke();
}
