#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Prefs.hpp"
#include "game/foundation/records/GameClock.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "tests/support/TestRuntime.hpp"

namespace foundation_test {

using namespace std::chrono;

// A UTC time from its parts.
inline GameClock::TimePoint Utc(int y, int mo, int d, int h = 12, int mi = 0) {
    return sys_days{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}} + hours(h) +
           minutes(mi);
}

// A headless runtime with the game's static state as a fresh process has it, and a pinned clock.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
        GameClock::Override(Utc(2024, 6, 1));
        rt.emplace();
    }
    void TearDown() override {
        rt.reset();
        ResetStatics();
        GameClock::ClearOverride();
    }
    static void ResetStatics() {
        UserData::ResetStatics();
        TrackLevelGlobalEvent::ResetStatics();
    }
    // The next start of the program: quit (with its saves), then a fresh process on the same data.
    void NextProcess() {
        rt->Restart();
        ResetStatics();
    }
    // The stored record as JSON, in its stored key order.
    static nlohmann::ordered_json StoredRecord() {
        return nlohmann::ordered_json::parse(eng::Prefs::GetString("user_data"), nullptr, false);
    }
    static void Store(const std::string& text) { eng::Prefs::SetString("user_data", text); }

    std::optional<eng::test::Runtime> rt;
};

}  // namespace foundation_test
