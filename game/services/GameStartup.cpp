/*
 * Run loads the player record first because OnFirebaseReady, called directly or through the
 * tracker's callback, reads the record's session and day counters. Two static flags, shared by all
 * callers, keep the cached values and the Firebase step from running again.
 */
#include "game/services/GameStartup.hpp"

#include "game/foundation/records/UserData.hpp"
#include "game/services/analytics/AppEventTracker.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"

void GameStartup::Run() {
    UserData::Load(false);
    if (!loadRemoteConfigCachedData) {
        RemoteConfigControl::LoadCachedData();
        loadRemoteConfigCachedData = true;
    }
    if (Analytics::Tracker::IsReady())
        OnFirebaseReady();
    else
        Analytics::Tracker::AddOnFirebaseReady([] { OnFirebaseReady(); });
}

void GameStartup::OnFirebaseReady() {
    // Runs made before Firebase is ready each queue a callback; the first sets the flag and the
    // others stop here.
    if (firebaseReadyInvoked) return;
    firebaseReadyInvoked = true;
    if (auto* remote = RemoteConfigControl::Instance()) remote->Initialize();
    const UserData* record = UserData::current.get();
    if (!record) return;
    if (record->session == 1) {
        AppEventTracker::PushEventProperty_Level(1);
        AppEventTracker::PushEventProperty_RemoveAds(false);
    }
    if (record->dayActive == 1 && record->session == 2) AppEventTracker::PushEventML("fs_start_level_7_d0");
}

void GameStartup::ResetStatics() {
    loadRemoteConfigCachedData = false;
    firebaseReadyInvoked = false;
}
