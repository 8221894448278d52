#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Types.hpp"
#include "game/foundation/Tarnel/IpAndLocationData.hpp"

namespace eng {
class Transform;
}

namespace Tarnel {

struct Utils {
    using TimePoint = std::chrono::system_clock::time_point;

    static inline const std::vector<std::pair<long long, std::string>> abbreviations{
        {1000000000000LL, "T"}, {1000000000LL, "B"}, {1000000LL, "M"}, {1000LL, "K"}};
    static inline const std::array<std::string, 10> suffixes{"", "K", "M", "B", "T", "AA", "BB", "CC", "DD", "EE"};
    // Any web server whose answers carry a standard date header.
    static inline const std::string TIME_HOST = "https://www.google.com/";
    // An IP-location service that answers the fields below as JSON.
    static inline const std::string LOCATION_HOST = "https://ip-api.com/json/";

    static inline TimePoint internetTimeResult = TimePoint::min();
    static inline IpAndLocationData ipAndLocationResult;

    // Strictly outside the rectangle.
    static bool Outside(eng::Vector2 point, eng::Vector2 bottomLeft, eng::Vector2 topRight);
    template <class List>
    static bool IsNullOrEmpty(const List* list) {
        return !list || list->empty();
    }
    // Normal around the middle of [min, max], clamped to it; a new generator when none is given.
    static float RandomGaussian(float min, float max, float stdDev, std::mt19937* generator = nullptr);
    static void DestroyAllChildren(eng::Transform& transform);
    // Starts every routine on the component; the returned routine waits for each in turn.
    static eng::Routine WaitAll(eng::Behaviour& component, std::vector<eng::Routine> routines);
    // Counter-clockwise.
    static eng::Vector2 RotateVector2(eng::Vector2 vector, float degrees);
    // An angle in [0, 360).
    static float Clamp0360(float angle);
    static std::string NumberToKMB(long long n);
    static std::string NumberToKMBWithDot(float n);
    // Big-endian bytes of the value.
    static std::array<uint8_t, 4> GetBytes(int value);
    // Reverses the bytes in place, then reads them little-endian: big-endian bytes read right once.
    static int GetInt(std::vector<uint8_t>& bytes);
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) {
            eng::LogError("GetRandom on an empty list");
            return T{};
        }
        return list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <class T>
    static void Resize(std::vector<T>& list, int size, const T& element) {
        list.resize(static_cast<size_t>(std::max(0, size)), element);
    }

    // Timed routines over the network; results land in internetTimeResult and ipAndLocationResult.
    static eng::Routine GetTimeFromInternet();
    static eng::Routine GetIpAndLocation();

    // "Wed, 21 Oct 2015 07:28:00 GMT", taken as UTC.
    static std::optional<TimePoint> ParseHttpDate(const std::string& text);
    // Reads a location answer; false (with the reason in `error`) unless its status is "success".
    static bool ReadLocation(const std::string& text, IpAndLocationData& data, std::string& error);
};

}  // namespace Tarnel
