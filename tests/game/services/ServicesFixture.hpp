/*
 * Common ground for the service tests: it sets up the shared state, adds a tracker and reads back
 * what was sent. A test normally calls AddTracker, triggers the services, and compares Events or
 * EventNames, which read the analytics journal anew on each call.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Prefs.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/analytics/TrackerController.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "tests/support/TestRuntime.hpp"

// A headless run with a fresh player record, the services' statics reset and an SDK profile.
struct ServicesFixture : testing::Test {
    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so both resets run with a live runtime.
    eng::test::Runtime rt;

    ServicesFixture() {
        ResetStatics();
        // A new record puts the ad counters at zero, which the exact counts in the tests rely on.
        UserData::current = std::make_unique<UserData>();
    }
    ~ServicesFixture() override {
        ResetStatics();
        UserData::current.reset();
        sdk::common::SdkProfile::Reset();
    }
    // Static, so tests that loop over runtimes can call it per case. Without clearing _instance,
    // the next tracker would count as a second one and remove itself.
    static void ResetStatics() {
        Analytics::TrackerController::_instance = {};
        Analytics::Tracker::RemoveAllOnFirebaseReady();
        RemoteConfigControl::ResetStatics();
        TempGlobalEvent::garageReady = false;
    }

    // A tracker in the scene; with `waitReady` the dependency check is stepped through.
    Analytics::TrackerController* AddTracker(bool waitReady = true) { return AddTrackerIn(rt, waitReady); }
    // Takes the runtime to step, for tests that create their own besides rt.
    static Analytics::TrackerController* AddTrackerIn(eng::test::Runtime& run, bool waitReady = true) {
        auto* tracker = eng::SceneObject::Create("Tracker")->AddComponent<Analytics::TrackerController>();
        if (waitReady) run.StepUntil([] { return Analytics::Tracker::IsReady(); }, 2);
        return tracker;
    }

    // The analytics events sent so far, as (name, params).
    std::vector<nlohmann::ordered_json> Events(const std::string& name = "") const {
        std::vector<nlohmann::ordered_json> out;
        // User ids and user properties share this journal under other call names and are left out.
        // An empty name selects all events.
        for (auto& line : sdk::common::SdkJournal::Read("analytics"))
            if (line["call"] == "logEvent" && (name.empty() || line["name"] == name)) out.push_back(line);
        return out;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (auto& e : Events()) out.push_back(e["name"]);
        return out;
    }
};
