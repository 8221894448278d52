#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "engine/core/Runtime.hpp"

namespace eng {

// Something loadable by name that is not a scene object: configuration assets, mixers, materials.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// A configuration asset: a plain struct read once from content/resources/<name>.json.
class ConfigAsset : public Asset {
public:
    // Reads the fields present in the JSON; absent keys keep their defaults.
    virtual void FromJson(const nlohmann::json& /*json*/) {}
    // The enable step, run once when the asset is loaded.
    virtual void OnEnable() {}
};

class ResourceCache {
public:
    explicit ResourceCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    Asset* Find(const std::string& name) const;
    Asset* Add(const std::string& name, std::unique_ptr<Asset> asset);
    // Reads and parses content/resources/<name>.json; null with an error line when it cannot.
    std::optional<nlohmann::json> ReadJson(const std::string& name) const;
    // A factory content can register to build an asset on first load.
    void RegisterFactory(const std::string& name, std::function<std::unique_ptr<Asset>()> factory);
    std::function<std::unique_ptr<Asset>()> Factory(const std::string& name) const;

private:
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
    std::map<std::string, std::function<std::unique_ptr<Asset>()>> factories_;
};

namespace Resources {

// Templates by name, registered assets, or configuration assets from JSON; cached.
template <class T>
T* Load(const std::string& name) {
    auto& rt = Runtime::Current();
    if constexpr (std::is_same_v<T, SceneObject>) {
        return rt.FindTemplate(name);
    } else if constexpr (std::is_base_of_v<Component, T>) {
        SceneObject* t = rt.FindTemplate(name);
        return t ? t->GetComponent<T>() : nullptr;
    } else {
        auto& cache = rt.resources();
        if (Asset* a = cache.Find(name)) return dynamic_cast<T*>(a);
        if (auto factory = cache.Factory(name)) {
            auto asset = factory();
            if (!asset) return nullptr;
            asset->name = name;
            Asset* added = cache.Add(name, std::move(asset));
            if (auto* config = dynamic_cast<ConfigAsset*>(added)) config->OnEnable();
            return dynamic_cast<T*>(added);
        }
        if constexpr (std::is_base_of_v<ConfigAsset, T> && std::is_default_constructible_v<T>) {
            auto json = cache.ReadJson(name);
            if (!json) return nullptr;
            auto asset = std::make_unique<T>();
            asset->name = name;
            asset->FromJson(*json);
            T* raw = asset.get();
            cache.Add(name, std::move(asset));
            raw->OnEnable();
            return raw;
        } else {
            return nullptr;
        }
    }
}

}  // namespace Resources
}  // namespace eng
