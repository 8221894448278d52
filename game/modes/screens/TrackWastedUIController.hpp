#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/config/BrontixMode.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// "WASTED" over the grey scene; in Ramp mode with retry and a rewarded skip.
class TrackWastedUIController : public BaseUIController {
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::RectTransform> retryButtonRectTransform, continueButtonRectTransform;
    BrontixMode mode = BrontixMode::Track;  // set by the manager before Show
    eng::Callback<> OnRetry, OnContinue;

    void Show() override;
    void Retry();
    // The skip runs only after the video has been watched.
    void Continue();
};
