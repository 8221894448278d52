#pragma once
// Reading the vehicle assets' JSON: a key that is absent or holds the wrong kind of value keeps the
// field's default; a name that finds no clip, template or material logs one warning.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Templates.hpp"

namespace VehicleJson {

// Whether the value fits the field (its kind and, for numbers, its range); sets it when it does.
template <class T>
bool ReadValue(const nlohmann::json& v, T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        field = v.template get<bool>();
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        using I = std::conditional_t<std::is_enum_v<T>, int, T>;
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned() ? v.template get<uint64_t>() > uint64_t(std::numeric_limits<I>::max())
                                   : v.template get<int64_t>() < int64_t(std::numeric_limits<I>::min()) ||
                                         (int64_t(std::numeric_limits<I>::max()) >= 0 &&
                                          uint64_t(v.template get<int64_t>()) > uint64_t(std::numeric_limits<I>::max())))
            return false;
        field = static_cast<T>(v.template get<int64_t>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return false;
        double d = v.template get<double>();
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max())) return false;
        field = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        field = v.template get<std::string>();
    }
    return true;
}

template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
    auto it = json.find(key);
    if (it != json.end()) ReadValue(*it, field);
}

// The same, with one warning naming the asset and the field when the value does not fit.
template <class T>
void Read(const nlohmann::json& json, const char* key, T& field, const std::string& asset) {
    auto it = json.find(key);
    if (it == json.end() || ReadValue(*it, field)) return;
    eng::LogWarning(asset + ": \"" + key + "\" cannot be " + it->dump() + "; kept its default");
}

inline void Missing(const std::string& asset, const char* key, const std::string& name) {
    eng::LogWarning(asset + ": " + key + " names \"" + name + "\", which does not exist");
}

inline void ReadClip(const nlohmann::json& json, const char* key, eng::AudioClip*& field, const std::string& asset) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return;
    // A string that finds no clip leaves the field null; the default survives only when the key is
    // absent or not a string.
    field = eng::Resources::Load<eng::AudioClip>(it->get<std::string>());
    if (!field) Missing(asset, key, it->get<std::string>());
}

inline void ReadClips(const nlohmann::json& json, const char* key, std::vector<eng::AudioClip*>& field,
                      const std::string& asset) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_array()) return;
    // An array replaces the default list, even when it is empty. Entries that fail are left out
    // rather than stored as null, so later clips move up: if the second of three names is unknown,
    // the third lands at index 1.
    field.clear();
    for (auto& e : *it) {
        if (!e.is_string()) continue;
        if (auto* clip = eng::Resources::Load<eng::AudioClip>(e.get<std::string>())) field.push_back(clip);
        else Missing(asset, key, e.get<std::string>());
    }
}

inline void ReadTemplate(const nlohmann::json& json, const char* key, eng::Ref<eng::SceneObject>& field,
                         const std::string& asset) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return;
    field = eng::Templates::Find(it->get<std::string>());
    if (!field) Missing(asset, key, it->get<std::string>());
}

}  // namespace VehicleJson
