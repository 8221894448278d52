#pragma once
#include <functional>
#include <optional>
#include <string>

namespace sdk::ump {

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, EEA, NotEEA };
// What the player chose in the consent form.
enum class ConsentChoice { None, Personalized, NonPersonalized };

struct ConsentDebugSettings {
    ump::DebugGeography DebugGeography = ump::DebugGeography::Disabled;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    ump::ConsentDebugSettings ConsentDebugSettings;
};

using FormCallback = std::function<void(std::optional<FormError>)>;

// The consent state. Stored in the data folder, so an answer given in one run holds in the next.
class ConsentInformation {
public:
    static void Update(const ConsentRequestParameters& request, FormCallback onUpdated);
    static bool CanRequestAds();
    static ConsentStatus GetConsentStatus();
    static ConsentChoice GetConsentChoice();
    static bool IsConsentFormAvailable();
    static void Reset();
};

class ConsentForm {
public:
    // Shows the form when the last update found consent required; the callback runs once the player answered.
    static void LoadAndShowConsentFormIfRequired(FormCallback onDismissed);
    static void ShowPrivacyOptionsForm(FormCallback onDismissed);
    static bool Showing();
    // The player's answer in the window (tests press it too): true for personalised ads.
    static void Answer(bool personalized);
};

}  // namespace sdk::ump
