#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// The fail screen over the slow grey scene: retry or home.
class TrackFailUIController : public BaseUIController {
public:
    eng::Ref<eng::CanvasGroup> titleCanvasGroup, buttonCanvasGroup;
    eng::Callback<> OnBackHome, OnReplay;

    void Show() override;
    void Replay();
    void BackHome();
};
