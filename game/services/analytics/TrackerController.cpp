/*
 * Holds back analytics until the Firebase dependency check succeeds, then turns collected records
 * into Firebase calls. The templates in the header refill two shared buffers for each record, and
 * SendCollected or SendUserProperty reads them straight afterwards by position. Start launches the
 * check, and its answer reaches OnDependencies on the main thread. The user id needs both that
 * answer and the player's consent, in either order.
 */
#include "game/services/analytics/TrackerController.hpp"

#include <cstdio>
#include <random>

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Runtime.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "sdk/firebase/FirebaseAnalytics.hpp"
#include "sdk/firebase/FirebaseApp.hpp"

namespace Analytics {

using sdk::firebase::FirebaseAnalytics;

TrackerController* TrackerController::Instance() {
    if (auto* alive = _instance.Get()) return alive;
    // Without a running engine there are no scenes to search, so callers get null and must check
    // for it.
    if (!eng::Runtime::CurrentOrNull()) return nullptr;
    auto* found = eng::FindFirstObjectOfType<TrackerController>();
    if (found) _instance = found;
    return found;
}

void TrackerController::Awake() {
    // The first instance to register wins, and a later duplicate removes its whole scene object.
    if (auto* alive = _instance.Get(); alive && alive != this) {
        eng::Destroy(&sceneObject());
        return;
    }
    _instance = this;
    parameterName.clear();
    parameterValue.clear();
    // The user id waits for consent (OnConsentGiven); no device identifier is ever sent.
    eng::DontDestroyOnLoad(&sceneObject());
}

void TrackerController::Start() {
    if (_instance.Get() != this) return;
    // The answer may come after this object is gone, so the callback goes through a Ref and does
    // nothing when Get returns null.
    eng::Ref<TrackerController> self(this);
    sdk::firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [self](const sdk::firebase::Task<sdk::firebase::DependencyStatus>& task) {
            if (auto* c = self.Get()) c->OnDependencies(static_cast<int>(task.Result()));
        });
}

void TrackerController::OnDependencies(int status) {
    auto s = static_cast<sdk::firebase::DependencyStatus>(status);
    dependenciesAnswered = true;
    if (s == sdk::firebase::DependencyStatus::Available) {
        // The flag must be set first, because ApplyUserId returns early without it. The id then
        // goes out before the ready handlers run, so events they send come after it.
        firebaseIsReady = true;
        ApplyUserId();
        Tracker::NotifyFirebaseReadyEvent();
        return;
    }
    eng::LogError("Could not resolve all Firebase dependencies: " +
                  std::string(sdk::firebase::DependencyStatusName(s)));
    eng::Log("google rc failed");
}

void TrackerController::SendCollected() {
    // This check also keeps the size() - 1 below from wrapping around at zero.
    if (parameterValue.empty()) {
        eng::LogWarning("Analytics record without an event name was not sent");
        return;
    }
    std::vector<sdk::firebase::Parameter> parameters;
    parameters.reserve(parameterValue.size() - 1);
    // Entry 0 is the event name, so three collected values make one event with two parameters.
    for (size_t i = 1; i < parameterValue.size(); ++i)
        parameters.emplace_back(parameterName[i], parameterValue[i]);
    FirebaseAnalytics::LogEvent(parameterValue.front(), parameters);
}

void TrackerController::SendUserProperty() {
    // Entry 0 is the property name and entry 1 its value. SetUserProperties stores a missing value
    // as empty text, which keeps these positions fixed.
    if (parameterValue.size() < 2) return;
    FirebaseAnalytics::SetUserProperty(parameterValue[0], parameterValue[1]);
}

void TrackerController::LogEventML(const std::string& name) {
    if (!firebaseIsReady) return;
    FirebaseAnalytics::LogEvent(name);
}

void TrackerController::LogEventAdsRevenue(const std::string& name, double value) {
    if (!firebaseIsReady) return;
    FirebaseAnalytics::LogEvent(name, {{"currency", "USD"}, {"value", value}});
}

void TrackerController::LogEventFirstSessionFlow(const std::string& position) {
    if (!firebaseIsReady) return;
    FirebaseAnalytics::LogEvent("first_session_flow", {{"position", position}});
}

void TrackerController::OnConsentGiven() {
    consentGiven_ = true;
    ApplyUserId();
}

void TrackerController::ApplyUserId() {
    // Called on consent and on readiness; whichever comes second passes this test, and userIdSet_
    // stops repeats.
    if (!consentGiven_ || !firebaseIsReady || userIdSet_) return;
    std::string id = eng::Prefs::GetString(userIdKey);
    if (id.empty()) {
        std::random_device device;
        std::uniform_int_distribution<unsigned> byte(0, 255);
        char hex[3];
        // Sixteen random bytes become 32 hex digits; the padding turns 10 into "0a", so the length
        // stays fixed.
        for (int i = 0; i < 16; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", byte(device));
            id += hex;
        }
        eng::Prefs::SetString(userIdKey, id);
        eng::Prefs::Save();
    }
    FirebaseAnalytics::SetUserId(id);
    userIdSet_ = true;
}

}  // namespace Analytics
