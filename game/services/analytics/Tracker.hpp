#pragma once
#include <functional>
#include <string>

#include "game/services/analytics/AnalyticsRecords.hpp"
#include "game/services/analytics/TrackerController.hpp"

namespace Analytics {

// Static front of the tracker; without a TrackerController nothing is ready and nothing is sent.
class Tracker {
public:
    using Handler = std::function<void()>;
    using Token = unsigned long long;

    static bool IsReady();
    template <class Record>
    static void LogEvent(const Record& record) {
        if (auto* c = TrackerController::Instance()) c->LogEvent(record);
    }
    static void SetUserProperties(const USER_PROPERTIES& record);
    static void LogEventML(const std::string& name);
    static void LogEventML(ML_EVENT_TYPE type);

    // The one-shot ready event. Any thread may add or remove; raising and clearing happen on the main thread.
    static Token AddOnFirebaseReady(Handler handler);
    static void RemoveOnFirebaseReady(Token token);
    // Runs the handlers added so far, then removes them all.
    static void NotifyFirebaseReadyEvent();
    static void RemoveAllOnFirebaseReady();
};

}  // namespace Analytics
