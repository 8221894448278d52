#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/math/Color.hpp"

// Plain records to JSON and back. A record lists its stored fields once, in order:
//     template <class Self, class Visit> static void Fields(Self& self, Visit&& visit) {
//         visit("name", self.name); ...
//     }
// Writing keeps that order; reading leaves a field alone when its key is absent or holds the
// wrong kind of value, and ignores keys the record does not have.
namespace RecordJson {

using Json = nlohmann::ordered_json;

struct FieldProbe {
    template <class F>
    void operator()(const char*, F&) const {}
};
template <class T>
concept Record = requires(T& t) { T::Fields(t, FieldProbe{}); };

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};

// Floats are written in their shortest form, so 0.1f reads back as 0.1 in the text.
inline double ShortFloat(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return d;
}

template <class T>
Json Write(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, int>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(ShortFloat(value));
    } else if constexpr (std::is_same_v<T, eng::Color>) {
        Json j = Json::object();
        j["r"] = ShortFloat(value.r);
        j["g"] = ShortFloat(value.g);
        j["b"] = ShortFloat(value.b);
        j["a"] = ShortFloat(value.a);
        return j;
    } else if constexpr (IsVector<T>::value) {
        Json j = Json::array();
        for (const auto& e : value) j.push_back(Write(e));
        return j;
    } else if constexpr (IsShared<T>::value) {
        return value ? Write(*value) : Json::object();
    } else {
        static_assert(Record<T>, "no JSON form for this type");
        Json j = Json::object();
        T::Fields(value, [&j](const char* key, const auto& field) { j[key] = Write(field); });
        return j;
    }
}

// Returns whether the value was read.
template <class J, class T>
bool Read(const J& j, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        value = j.template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        value = j.template get<std::string>();
    } else if constexpr (std::is_same_v<T, int>) {
        if (!j.is_number_integer()) return false;
        if (j.is_number_unsigned()) {
            auto u = j.template get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
            value = static_cast<int>(u);
        } else {
            auto i = j.template get<int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
            value = static_cast<int>(i);
        }
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        double d = j.template get<double>();
        // Beyond float range it would load as infinity, save as null and come back as the default.
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
        value = static_cast<float>(d);
    } else if constexpr (std::is_same_v<T, eng::Color>) {
        if (!j.is_object()) return false;
        for (auto [key, channel] : {std::pair{"r", &value.r}, {"g", &value.g}, {"b", &value.b}, {"a", &value.a}})
            if (auto it = j.find(key); it != j.end()) Read(*it, *channel);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        value.clear();
        for (const auto& e : j) {
            typename T::value_type item{};
            if constexpr (IsShared<typename T::value_type>::value)
                item = std::make_shared<typename T::value_type::element_type>();
            if (Read(e, item)) value.push_back(std::move(item));
        }
    } else if constexpr (IsShared<T>::value) {
        if (!j.is_object()) return false;
        auto made = std::make_shared<typename T::element_type>();
        Read(j, *made);
        value = std::move(made);
    } else {
        static_assert(Record<T>, "no JSON form for this type");
        if (!j.is_object()) return false;
        T::Fields(value, [&j](const char* key, auto& field) {
            auto it = j.find(key);
            if (it == j.end() || Read(*it, field) || !it->is_number()) return;
            eng::LogWarning(std::string("Record field \"") + key + "\" could not be read (" + it->dump() +
                            " is out of its range); kept " + Write(field).dump());
        });
    }
    return true;
}

// JSON text of a value; bytes that are not UTF-8 become U+FFFD instead of failing the write.
template <class T>
std::string ToText(const T& value, int indent = -1) {
    return Write(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace RecordJson
