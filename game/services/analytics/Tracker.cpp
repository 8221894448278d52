/*
 * Forwards records, user properties and named events to the TrackerController, and keeps the list
 * of handlers waiting for Firebase. The list and the token counter are shared by all callers and
 * guarded by one mutex. TrackerController raises the ready event once its dependency check
 * succeeds.
 */
#include "game/services/analytics/Tracker.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace Analytics {
namespace {
std::mutex handlersMutex;
std::vector<std::pair<Tracker::Token, Tracker::Handler>> handlers;
Tracker::Token nextToken = 1;
}  // namespace

bool Tracker::IsReady() {
    auto* c = TrackerController::Instance();
    return c && c->firebaseIsReady;
}

void Tracker::SetUserProperties(const USER_PROPERTIES& record) {
    if (auto* c = TrackerController::Instance()) c->SetUserProperties(record);
}

void Tracker::LogEventML(const std::string& name) {
    if (auto* c = TrackerController::Instance()) c->LogEventML(name);
}

void Tracker::LogEventML(ML_EVENT_TYPE type) {
    LogEventML(std::string(Name(type)));
}

Tracker::Token Tracker::AddOnFirebaseReady(Handler handler) {
    std::lock_guard lock(handlersMutex);
    // Tokens count up from 1 and are not reused, so a stale token removes nothing.
    Token token = nextToken++;
    handlers.emplace_back(token, std::move(handler));
    return token;
}

void Tracker::RemoveOnFirebaseReady(Token token) {
    std::lock_guard lock(handlersMutex);
    std::erase_if(handlers, [token](auto& h) { return h.first == token; });
}

void Tracker::NotifyFirebaseReadyEvent() {
    std::vector<std::pair<Token, Handler>> run;
    {
        std::lock_guard lock(handlersMutex);
        // Taking the list out under the lock lets the handlers run without it. A handler may then
        // add or remove handlers without deadlocking on the non-recursive mutex; one added during
        // the run lands in the emptied list and waits for the next raise.
        run.swap(handlers);
    }
    for (auto& [token, handler] : run)
        if (handler) handler();
}

void Tracker::RemoveAllOnFirebaseReady() {
    std::lock_guard lock(handlersMutex);
    handlers.clear();
}

}  // namespace Analytics
