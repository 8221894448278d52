#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/foundation/NamedAsset.hpp"

// Configuration assets name their templates and assets in JSON; these turn the names into
// handles. A template name may be a path from a template root ("Trucks/car_9"), so templates
// of different kinds can share a name.
namespace AssetLists {

eng::SceneObject* FindTemplate(const std::string& path);

// Reads json[key] (an array of template paths) into `out`; names that find nothing, or whose
// template lacks a T, are logged and skipped.
template <class T>
void ReadTemplates(const nlohmann::json& json, const char* key, std::vector<eng::Ref<T>>& out,
                   const std::string& owner);
// Reads json[key] (an array of names of registered textures, sprites or materials) into `out`,
// skipping names that find nothing.
template <class T>
void ReadAssets(const nlohmann::json& json, const char* key, std::vector<std::shared_ptr<T>>& out,
                const std::string& owner);

// Shared by both readers: each string of json[key], or nothing when the key is absent.
std::vector<std::string> Names(const nlohmann::json& json, const char* key, const std::string& owner);
void LogMissing(const std::string& owner, const char* key, const std::string& name);

template <class T>
void ReadTemplates(const nlohmann::json& json, const char* key, std::vector<eng::Ref<T>>& out,
                   const std::string& owner) {
    if (!json.contains(key)) return;
    out.clear();
    for (const auto& name : Names(json, key, owner)) {
        eng::SceneObject* found = FindTemplate(name);
        T* target = nullptr;
        if constexpr (std::is_same_v<T, eng::SceneObject>) target = found;
        else target = found ? found->GetComponent<T>() : nullptr;
        if (target) out.emplace_back(target);
        else LogMissing(owner, key, name);
    }
}

template <class T>
void ReadAssets(const nlohmann::json& json, const char* key, std::vector<std::shared_ptr<T>>& out,
                const std::string& owner) {
    if (!json.contains(key)) return;
    out.clear();
    for (const auto& name : Names(json, key, owner)) {
        if (auto asset = NamedAsset<T>::Load(name)) out.push_back(std::move(asset));
        else LogMissing(owner, key, name);
    }
}

}  // namespace AssetLists
