/*
 * Fills the four level lists and the skybox list from JSON, one key per list; the asset's own name
 * is passed along to the reading helpers.
 */
#include "game/foundation/config/TrackDataManager.hpp"

#include "game/foundation/config/AssetLists.hpp"

void TrackDataManager::FromJson(const nlohmann::json& json) {
    AssetLists::ReadTemplates(json, "trackLevels", trackLevels, name);
    AssetLists::ReadTemplates(json, "rampLevels", rampLevels, name);
    AssetLists::ReadTemplates(json, "freeLevels", freeLevels, name);
    AssetLists::ReadTemplates(json, "raceLevels", raceLevels, name);
    AssetLists::ReadAssets(json, "skyboxMaterials", skyboxMaterials, name);
}
