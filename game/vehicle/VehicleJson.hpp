/*
 * Looks up one key per call and writes into a field the caller has already given its default, so a
 * loader can chain calls without checking results. Read copies plain values, while the other
 * readers resolve names through Resources or Templates and report failures through Missing.
 */
#pragma once
// Reading the vehicle assets' JSON: a key that is absent or holds the wrong kind of value keeps the
// field's default; a name that finds no clip, template or material logs one warning.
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

// The field's type picks the branch at compile time. Bool is tested before the integers because
// is_integral holds for it too.
template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) field = it->template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (it->is_number_integer()) field = static_cast<T>(it->template get<int>());
    } else if constexpr (std::is_integral_v<T>) {
        // A number written as 3.0 parses as a float and is ignored here, while a float field
        // accepts both 3 and 3.0.
        if (it->is_number_integer()) field = it->template get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (it->is_number()) field = it->template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) field = it->template get<std::string>();
    }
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
