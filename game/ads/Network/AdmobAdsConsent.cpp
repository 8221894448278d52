/*
 * Runs the consent check and reports when ads may be requested. Initialization refreshes the
 * consent information and shows a form if one is required; each path ends in Finish, which updates
 * the error popup and calls callbackIsAccepted if ads are allowed. That callback must therefore be
 * set beforehand. checking stays true for the whole run, so overlapping calls return at once.
 */
#include "game/ads/Network/AdmobAdsConsent.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "sdk/admob/MobileAds.hpp"
#include "sdk/max/MaxSdk.hpp"
#include "sdk/ump/UserMessagingPlatform.hpp"

namespace Mediora::Network::AdMob {

using namespace sdk::ump;

bool AdmobAdsConsent::CanRequestAds() { return ConsentInformation::CanRequestAds(); }

void AdmobAdsConsent::Initialization() {
    // Being offline returns before checking is set, so a later call can start the check.
    if (checking || !eng::Application::internetReachable()) return;
    checking = true;
    sdk::admob::MobileAds::SetRaiseAdEventsOnMainThread(true);
    ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = false;
    request.ConsentDebugSettings.DebugGeography = DebugGeography::Disabled;
    std::weak_ptr<AdmobAdsConsent> weak = weak_from_this();
    bool owned = !weak.expired();
    // If a shared_ptr owns this object, a late callback gets null once it has died. Otherwise the
    // raw this is used, and the object must outlive the request.
    auto self = [this, weak, owned]() -> AdmobAdsConsent* { return owned ? weak.lock().get() : this; };
    ConsentInformation::Update(request, [self](std::optional<FormError> error) {
        auto* me = self();
        if (!me) return;
        if (error) return me->Finish(error->Message);
        if (ConsentInformation::CanRequestAds()) return me->Finish(std::nullopt);
        ConsentForm::LoadAndShowConsentFormIfRequired([self](std::optional<FormError> formError) {
            if (auto* m = self()) m->Finish(formError ? std::optional<std::string>(formError->Message) : std::nullopt);
        });
    });
}

void AdmobAdsConsent::Finish(const std::optional<std::string>& message) {
    UpdateErrorPopup(message);
    // Tested even after an error, since consent given in an earlier session can still allow ads.
    if (ConsentInformation::CanRequestAds()) {
        // MAX hears what the player chose; where no consent was asked for, nothing is claimed for them.
        if (ConsentInformation::GetConsentStatus() == ConsentStatus::Obtained)
            sdk::max::MaxSdk::SetHasUserConsent(ConsentInformation::GetConsentChoice() == ConsentChoice::Personalized);
        // The callback is emptied before it is called, so it runs once even if another check
        // finishes later.
        if (auto accepted = std::exchange(callbackIsAccepted, nullptr)) accepted();
    }
    checking = false;
}

void AdmobAdsConsent::ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> onComplete) {
    eng::Log("Showing privacy options form.");
    ConsentForm::ShowPrivacyOptionsForm([onComplete](std::optional<FormError> error) {
        if (onComplete) onComplete(error ? std::optional<std::string>(error->Message) : std::nullopt);
    });
}

void AdmobAdsConsent::ResetConsentInformation() { ConsentInformation::Reset(); }

}  // namespace Mediora::Network::AdMob
