#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/ads/IConsent.hpp"

namespace Mediora::Network::AdMob {

// Consent to personalised ads through the user messaging platform, before the networks start.
// Keep it in a shared_ptr (as the controller does): a check still out when it goes away then ends quietly.
class AdmobAdsConsent : public IConsent, public std::enable_shared_from_this<AdmobAdsConsent> {
public:
    bool CanRequestAds() override;
    void Initialization() override;
    void HookCallback(Action callback) override { callbackIsAccepted = std::move(callback); }

    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> onComplete);
    void ResetConsentInformation();
    void UpdatePrivacyButton() {}
    void UpdateErrorPopup(const std::optional<std::string>& /*message*/) {}

    bool checking = false;
    Action callbackIsAccepted;

private:
    void Finish(const std::optional<std::string>& message);
};

}  // namespace Mediora::Network::AdMob
