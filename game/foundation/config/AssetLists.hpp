#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/foundation/config/NamedAsset.hpp"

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

// Each string of json[key], or nothing when the key is absent.
std::vector<std::string> Names(const nlohmann::json& json, const char* key, const std::string& owner);
void LogMissing(const std::string& owner, const char* key, const std::string& name);

// Replaces `out` by what `resolve` finds for each name of json[key]; a key that is absent leaves it.
template <class Item, class Resolve>
void ReadNamed(const nlohmann::json& json, const char* key, std::vector<Item>& out, const std::string& owner,
               Resolve&& resolve) {
    if (!json.contains(key)) return;
    out.clear();
    for (const auto& name : Names(json, key, owner)) {
        if (auto found = resolve(name)) out.push_back(std::move(found));
        else LogMissing(owner, key, name);
    }
}

template <class T>
void ReadTemplates(const nlohmann::json& json, const char* key, std::vector<eng::Ref<T>>& out,
                   const std::string& owner) {
    ReadNamed(json, key, out, owner, [](const std::string& name) -> T* {
        eng::SceneObject* found = FindTemplate(name);
        if constexpr (std::is_same_v<T, eng::SceneObject>) return found;
        else return found ? found->GetComponent<T>() : nullptr;
    });
}

template <class T>
void ReadAssets(const nlohmann::json& json, const char* key, std::vector<std::shared_ptr<T>>& out,
                const std::string& owner) {
    ReadNamed(json, key, out, owner, [](const std::string& name) { return NamedAsset<T>::Load(name); });
}

}  // namespace AssetLists
