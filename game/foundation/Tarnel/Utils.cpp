/*
 * Collects helpers for geometry, random numbers, number formatting, byte order and routines, plus
 * two network queries. Each query waits for its request without blocking, has a local function
 * judge the response, and leaves the answer in a result member to be read after the routine ends.
 * The parsing is kept apart in ParseHttpDate and ReadLocation, which work on plain text and need
 * no connection.
 */
#include "game/foundation/Tarnel/Utils.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/net/HttpsRequest.hpp"
#include "game/foundation/records/GameClock.hpp"
#include "game/foundation/records/RecordJson.hpp"

namespace Tarnel {
namespace {
// The handles are already running, so awaiting them in order does not run them one after another.
eng::Routine AwaitEach(std::vector<eng::RoutineHandle> handles) {
    for (auto handle : handles) co_await handle;
}

// Logs how it went, but never a location answer itself: it holds the player's address and whereabouts.
Utils::TimePoint InternetTimeFrom(const eng::net::HttpsResponse& response) {
    if (!response.ok) {
        eng::LogError("GetTimeFromInternet: " + response.error);
        return Utils::TimePoint::min();
    }
    // Only the header matters here, so the status is not looked at. TimePoint::min() stands for
    // "no time" on each failure path.
    auto date = Utils::ParseHttpDate(response.Header("date"));
    if (!date) {
        eng::LogError("GetTimeFromInternet: the answer has no readable date header");
        return Utils::TimePoint::min();
    }
    return *date;
}

bool LocationFrom(const eng::net::HttpsResponse& response, IpAndLocationData& data) {
    // A completed transfer can still carry an error status, so both are checked, and the log names
    // whichever went wrong.
    if (!response.ok || response.status < 200 || response.status >= 300) {
        eng::LogError("GetIpAndLocation: " +
                      (response.ok ? "the service answered " + std::to_string(response.status) : response.error));
        return false;
    }
    eng::Log("GetIpAndLocation: answer received");
    std::string error;
    if (!Utils::ReadLocation(response.body, data, error)) {
        eng::LogError("GetLocation error " + error);
        return false;
    }
    return true;
}
}  // namespace

// The comparisons are strict, so a point exactly on an edge counts as inside.
bool Utils::Outside(eng::Vector2 p, eng::Vector2 bottomLeft, eng::Vector2 topRight) {
    return p.x < bottomLeft.x || p.x > topRight.x || p.y < bottomLeft.y || p.y > topRight.y;
}

float Utils::RandomGaussian(float min, float max, float stdDev, std::mt19937* generator) {
    // std::clamp below is undefined when its bounds are reversed, hence the early return.
    if (min > max) {
        eng::LogError("RandomGaussian: min is above max");
        return min;
    }
    std::mt19937 own(std::random_device{}());
    std::mt19937& gen = generator ? *generator : own;
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    double u1 = uniform(gen), u2 = uniform(gen);
    // Box-Muller transform: two uniform numbers give one standard normal value. The uniform range
    // includes 0 but not 1, so 1 - u1 never hands log a zero.
    double normal = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(2.0 * M_PI * (1.0 - u2));
    // The mean is the middle of the range, and outliers land on the bounds. For 0 to 10 with
    // stdDev 2, a normal value of 1.5 gives 8, while 3 gives 11 and is clamped to 10.
    double value = (min + max) / 2.0 + normal * stdDev;
    return static_cast<float>(std::clamp(value, static_cast<double>(min), static_cast<double>(max)));
}

void Utils::DestroyAllChildren(eng::Transform& transform) {
    // Walks a copy of the child list, so the loop does not depend on what destroying a child does
    // to the live one.
    for (auto* child : std::vector<eng::Transform*>(transform.children())) eng::Destroy(&child->sceneObject());
}

// Not a coroutine itself: the routines start during this call, even before the returned routine is
// run or awaited.
eng::Routine Utils::WaitAll(eng::Behaviour& component, std::vector<eng::Routine> routines) {
    std::vector<eng::RoutineHandle> handles;
    for (auto& r : routines) handles.push_back(component.StartRoutine(std::move(r)));
    return AwaitEach(std::move(handles));
}

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
eng::Vector2 Utils::RotateVector2(eng::Vector2 v, float degrees) {
    float r = glm::radians(degrees);
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float Utils::Clamp0360(float angle) {
    // Rounding up leaves a value of zero or below, which the next step lifts by one turn: 370
    // gives -350, then 10; -90 stays, then gives 270; 360 gives 0.
    float result = angle - std::ceil(angle / 360.f) * 360.f;
    if (result < 0) result += 360.f;
    return result;
}

std::string Utils::NumberToKMB(long long n) {
    // Negating in unsigned arithmetic keeps the lowest long long from overflowing.
    unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // The first match wins, so larger thresholds must come first. A unit is used only from ten of
    // it upward: with a threshold of 1000, 9999 stays whole and 12345 is cut to 12 plus the
    // suffix.
    for (const auto& [threshold, suffix] : abbreviations)
        if (magnitude >= 10ULL * static_cast<unsigned long long>(threshold)) return std::to_string(n / threshold) + suffix;
    return std::to_string(n);
}

std::string Utils::NumberToKMBWithDot(float n) {
    // Written as a negated test so that NaN is caught too, along with zero and negatives.
    if (!(n > 0)) return "0";
    // Counts the groups of three digits: 1234567 has a log10 of about 6.09, so k is 2 and the text
    // starts "1.23". The clamp keeps k a valid index for values below 1 and for very large ones.
    int k = std::clamp(static_cast<int>(std::floor(std::log10(n))) / 3, 0, 9);
    double scaled = n / std::pow(10.0, 3 * k);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", scaled);
    std::string text = buf;
    // "0.##": no trailing zeros, no bare dot.
    text.erase(text.find_last_not_of('0') + 1);
    // The dot stopped the zero trimming, so "100.00" became "100." and now "100", not "1".
    if (text.back() == '.') text.pop_back();
    return text + suffixes[static_cast<size_t>(k)];
}

// Most significant byte first: 258 gives 0, 0, 1, 2.
std::array<uint8_t, 4> Utils::GetBytes(int value) {
    auto u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
            static_cast<uint8_t>(u)};
}

// Reads the order GetBytes writes, but reverses the caller's vector in place and leaves it so,
// even on failure; a second call on the same vector reads the opposite order. When there are more
// than four bytes, the last four count.
int Utils::GetInt(std::vector<uint8_t>& bytes) {
    std::reverse(bytes.begin(), bytes.end());
    if (bytes.size() < 4) {
        eng::LogError("GetInt needs four bytes");
        return 0;
    }
    uint32_t u = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int>(u);
}

std::optional<Utils::TimePoint> Utils::ParseHttpDate(const std::string& text) {
    static constexpr const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // ddd, dd MMM yyyy HH:mm:ss 'GMT'
    if (text.size() != 29 || text.compare(3, 2, ", ") != 0 || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.compare(25, 4, " GMT") != 0)
        return std::nullopt;
    // The weekday only has to be a known name; it is not compared with the date.
    if (std::none_of(std::begin(days), std::end(days), [&](const char* d) { return text.compare(0, 3, d) == 0; }))
        return std::nullopt;
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (text.compare(8, 3, months[m]) == 0) month = m + 1;
    // Accepts digits alone, so signs and spaces fail. The length check above keeps the indexes in
    // range.
    auto digits = [&](size_t at, size_t count, int& out) {
        out = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int day, year, h, mi, s;
    // Stops at the first failure, so FromCivil is reached only with all the fields set.
    if (!month || !digits(5, 2, day) || !digits(12, 4, year) || !digits(17, 2, h) || !digits(20, 2, mi) ||
        !digits(23, 2, s))
        return std::nullopt;
    return GameClock::FromCivil(year, month, day, h, mi, s);
}

bool Utils::ReadLocation(const std::string& text, IpAndLocationData& data, std::string& error) {
    // With exceptions turned off, bad input comes back as a discarded value.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the answer is not JSON";
        return false;
    }
    // Filled separately, so the caller's data stays untouched unless the whole answer is accepted.
    IpAndLocationData read;
    RecordJson::Read(json, read);
    if (read.status != "success") {
        std::string message = json.contains("message") && json["message"].is_string() ? json["message"].get<std::string>() : "";
        error = "status " + read.status + (message.empty() ? "" : ": " + message);
        return false;
    }
    read.ip = read.query;
    data = std::move(read);
    return true;
}

// The transfers run on threads of their own; a routine stopped early drops its request, which cancels it
// without waiting.
eng::Routine Utils::GetTimeFromInternet() {
    // Clears the previous answer first, so an old time cannot pass for a new one while waiting or
    // after a failure.
    internetTimeResult = TimePoint::min();
    auto request = eng::net::HttpsRequest::Start({.url = TIME_HOST, .headersOnly = true});
    // The reference stays valid across the wait because request lives in the coroutine frame.
    co_await eng::WaitUntil([&request] { return request.Done(); });
    internetTimeResult = InternetTimeFrom(request.Result());
}

eng::Routine Utils::GetIpAndLocation() {
    auto request = eng::net::HttpsRequest::Start(
        {.url = LOCATION_HOST + "?fields=query,status,countryCode,regionName,city,timezone,offset,currency&lang=en"});
    co_await eng::WaitUntil([&request] { return request.Done(); });
    IpAndLocationData data;
    // Unlike the time, an earlier location is kept when this query fails.
    if (LocationFrom(request.Result(), data)) ipAndLocationResult = std::move(data);
}

}  // namespace Tarnel
