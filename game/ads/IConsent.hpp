#pragma once
#include "game/ads/MedioraAction.hpp"

namespace Mediora {

// The consent platform as the controller sees it.
class IConsent {
public:
    virtual ~IConsent() = default;
    virtual bool CanRequestAds() = 0;
    // Starts, or retries, the consent check.
    virtual void Initialization() = 0;
    // The one action to run when consent is given (replaces an earlier one).
    virtual void HookCallback(Action callback) = 0;
};

}  // namespace Mediora
