/*
 * Resolves template paths and reads name lists from JSON for the templates in the header. Bad
 * entries are logged and passed over, so one mistake does not lose the rest of a list.
 */
#include "game/foundation/config/AssetLists.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"

namespace AssetLists {

eng::SceneObject* FindTemplate(const std::string& path) {
    auto slash = path.find('/');
    // Without a slash, substr takes the whole path. "Trucks/car_9" looks up the root "Trucks" and
    // then its child "car_9"; further slashes stay in the part given to the child search.
    eng::SceneObject* root = eng::Templates::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    eng::Transform* child = root->transform().Find(std::string_view(path).substr(slash + 1));
    return child ? &child->sceneObject() : nullptr;
}

std::vector<std::string> Names(const nlohmann::json& json, const char* key, const std::string& owner) {
    std::vector<std::string> names;
    auto it = json.find(key);
    // An absent key is allowed and logs nothing, unlike a value of the wrong type.
    if (it == json.end()) return names;
    if (!it->is_array()) {
        eng::LogError(owner + ": " + key + " must be a list of names");
        return names;
    }
    for (const auto& e : *it) {
        if (e.is_string()) names.push_back(e.get<std::string>());
        else eng::LogError(owner + ": " + key + " holds something that is not a name");
    }
    return names;
}

void LogMissing(const std::string& owner, const char* key, const std::string& name) {
    eng::LogError(owner + ": " + key + " names " + name + ", which does not exist");
}

}  // namespace AssetLists
