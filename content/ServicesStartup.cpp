/*
 * A static flag guards the start; remote configuration then initialises at once if the tracker is
 * ready, or from the tracker's ready callback otherwise.
 */
#include "content/ServicesStartup.hpp"

#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"

namespace content {

void ServicesStartup::Start() {
    if (started) return;
    started = true;
    RemoteConfigControl::LoadCachedData();
    auto ready = [] { RemoteConfigControl::Instance()->Initialize(); };
    if (Analytics::Tracker::IsReady())
        ready();
    else
        Analytics::Tracker::AddOnFirebaseReady(ready);
}

}  // namespace content
