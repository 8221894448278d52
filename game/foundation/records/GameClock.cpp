/*
 * Converts system-clock time into calendar dates and into one fixed UTC text form, and back again.
 * UtcNow and LocalToday both consult a single file-wide pin, so an override moves the two
 * together, while the conversions depend only on their arguments. Dates are built in DateOf, and
 * parsed text goes through FromCivil, which decides whether its numbers form a real time that
 * TimePoint can hold.
 */
#include "game/foundation/records/GameClock.hpp"

#include <cstdio>
#include <ctime>

namespace {
struct Pinned {
    GameClock::TimePoint now;
    std::chrono::minutes offset;
};
std::optional<Pinned> pinned;

// The day of the year is the distance from 1 January plus one, so 1 February gives 31 + 1 = 32.
CivilDate DateOf(std::chrono::sys_days days) {
    std::chrono::year_month_day ymd{days};
    CivilDate d;
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    auto jan1 = std::chrono::sys_days{ymd.year() / std::chrono::January / 1};
    d.dayOfYear = static_cast<int>((days - jan1).count()) + 1;
    return d;
}
}  // namespace

GameClock::TimePoint GameClock::UtcNow() { return pinned ? pinned->now : std::chrono::system_clock::now(); }

// Rounds down rather than toward zero, so one second before the epoch falls on 1969-12-31, not on
// 1970-01-01.
CivilDate GameClock::UtcDate(TimePoint time) { return DateOf(std::chrono::floor<std::chrono::days>(time)); }

CivilDate GameClock::LocalToday() {
    // The shifted time is read as if it were UTC: 23:30 pinned with an offset of 60 minutes gives
    // the next day's date.
    if (pinned) return UtcDate(pinned->now + pinned->offset);
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0.
    auto ymd = std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
               std::chrono::day{static_cast<unsigned>(local.tm_mday)};
    return DateOf(std::chrono::sys_days{ymd});
}

std::string GameClock::ToIso8601(TimePoint time) {
    auto days = std::chrono::floor<std::chrono::days>(time);
    CivilDate d = DateOf(days);
    // Never negative, because days was rounded down; 45296 prints as 12:34:56. Fractions of a
    // second are dropped, so parsing the text gives back the whole second.
    auto secs = std::chrono::floor<std::chrono::seconds>(time - days).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return buf;
}

std::optional<GameClock::TimePoint> GameClock::ParseIso8601(std::string_view text) {
    // Exactly "yyyy-MM-ddTHH:mm:ssZ".
    static constexpr std::string_view shape = "0000-00-00T00:00:00Z";
    if (text.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape accepts any digit; every other character must match exactly, so a
        // lower-case "z" or a numeric offset is refused.
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto number = [&](size_t at, size_t count) {
        int n = 0;
        for (size_t i = at; i < at + count; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    return FromCivil(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2));
}

std::optional<GameClock::TimePoint> GameClock::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    auto ymd = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
               std::chrono::day{static_cast<unsigned>(day)};
    // The range check lets day 31 through for every month; this refuses dates such as 30 February,
    // or 29 February outside a leap year.
    if (!ymd.ok()) return std::nullopt;
    // The clock's ticks span only a few centuries around 1970; compare in days before converting.
    auto days = sys_days{ymd}.time_since_epoch().count();
    // The margin at both ends leaves room for the time of day, so the sum below cannot overflow
    // the clock's ticks.
    if (days <= floor<std::chrono::days>(TimePoint::min()).time_since_epoch().count() + 1 ||
        days >= floor<std::chrono::days>(TimePoint::max()).time_since_epoch().count() - 1)
        return std::nullopt;
    return time_point_cast<TimePoint::duration>(sys_days{ymd} + hours(hour) + minutes(minute) + seconds(second));
}

void GameClock::Override(TimePoint utcNow, std::chrono::minutes localOffset) { pinned = Pinned{utcNow, localOffset}; }

void GameClock::ClearOverride() { pinned.reset(); }
