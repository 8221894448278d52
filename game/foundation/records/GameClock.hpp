#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A calendar date.
struct CivilDate {
    int year = 1970;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int dayOfYear = 1;  // 1..366

    bool operator==(const CivilDate&) const = default;
};

// Wall-clock time for the player record: the UTC time and the device's local date. Tests pin it.
class GameClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();
    // The date part of a time in UTC.
    static CivilDate UtcDate(TimePoint time);
    // Today's date on the device's clock, in its local time zone.
    static CivilDate LocalToday();

    // One text form whatever the device's culture: "2024-05-01T12:34:56Z".
    static std::string ToIso8601(TimePoint time);
    static std::optional<TimePoint> ParseIso8601(std::string_view text);
    // A UTC calendar time, or nothing when it is no real time or lies beyond what TimePoint holds.
    static std::optional<TimePoint> FromCivil(int year, int month, int day, int hour, int minute, int second);

    // Pins the time and the local zone's offset from UTC until ClearOverride.
    static void Override(TimePoint utcNow, std::chrono::minutes localOffset = std::chrono::minutes(0));
    static void ClearOverride();
};
