/*
 * Holds named assets and their factories, and reads asset JSON from one folder. `Resources::Load`
 * asks for a cached asset first, then a factory, then the JSON, and stores what it built through
 * Add.
 */
#include "engine/core/Resources.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"

namespace eng {

// The cache keeps ownership; null means not loaded yet.
Asset* ResourceCache::Find(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second.get();
}

Asset* ResourceCache::Add(const std::string& name, std::unique_ptr<Asset> asset) {
    // Adding under a name already in use destroys the previous asset, so pointers to it become
    // invalid.
    auto& slot = assets_[name];
    slot = std::move(asset);
    return slot.get();
}

std::optional<nlohmann::json> ResourceCache::ReadJson(const std::string& name) const {
    // Names are plain asset names: refuse anything that could leave the folder.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        LogError("Resource name not allowed: " + name);
        return std::nullopt;
    }
    auto file = folder_ / (name + ".json");
    std::ifstream in(file);
    if (!in) {
        LogError("Resource not found: " + name);
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto json = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (json.is_discarded()) {
        LogError("Resource " + name + " is not valid JSON");
        return std::nullopt;
    }
    if (!json.is_object()) {
        LogWarning("Resource " + name + " is not a JSON object; every field keeps its default");
        // An empty object lets Load continue, where nullopt would make it fail.
        return nlohmann::json::object();
    }
    return json;
}

void ResourceCache::RegisterFactory(const std::string& name, std::function<std::unique_ptr<Asset>()> factory) {
    factories_[name] = std::move(factory);
}

std::function<std::unique_ptr<Asset>()> ResourceCache::Factory(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second;
}

}  // namespace eng
