#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/services/analytics/AnalyticsRecords.hpp"

namespace Analytics {

// The analytics front of build scene 0: starts the Firebase dependency check, knows whether Firebase is
// ready and sends events. Nothing is sent, or kept for later, before it is ready.
class TrackerController : public eng::Behaviour {
public:
    static inline eng::Ref<TrackerController> _instance;
    // The registered instance, else the first in the loaded scenes (registered then); never creates one.
    static TrackerController* Instance();

    bool enableLog = true;
    std::vector<std::string> parameterName;
    std::vector<std::string> parameterValue;
    bool firebaseIsReady = false;
    // The dependency check has answered, ready or not.
    bool dependenciesAnswered = false;
    static constexpr const char* _null = "NONE";
    // Preference key of the app-scoped analytics id (random, made on first use).
    static constexpr const char* userIdKey = "analytics_user_id";

    void Awake() override;
    void Start() override;

    template <class Record>
    void LogEvent(const Record& record) {
        if (!firebaseIsReady) return;
        parameterName.clear();
        parameterValue.clear();
        record.Properties([this](const char* name, const RecordText& value) {
            if (!value || *value == _null) return;
            parameterName.emplace_back(name);
            parameterValue.push_back(*value);
        });
        SendCollected();
    }
    template <class Record>
    void SetUserProperties(const Record& record) {
        if (!firebaseIsReady) return;
        parameterValue.clear();
        record.Properties(
            [this](const char*, const RecordText& value) { parameterValue.push_back(value.value_or("")); });
        SendUserProperty();
    }
    void LogEventML(const std::string& name);
    void LogEventAdsRevenue(const std::string& name, double value);
    void LogEventFirstSessionFlow(const std::string& position);

    // The player agreed to data use: the analytics user id is set from then on (once Firebase is ready).
    void OnConsentGiven();

private:
    void OnDependencies(int status);
    void SendCollected();
    void SendUserProperty();
    void ApplyUserId();
    bool consentGiven_ = false;
    bool userIdSet_ = false;
};

}  // namespace Analytics
