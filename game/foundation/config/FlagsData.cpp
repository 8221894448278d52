/*
 * Hands out random flags and rival names by drawing without repetition from two sources: its own
 * flag list and a separate name asset that FromJson looks up by name.
 */
#include "game/foundation/config/FlagsData.hpp"

#include "engine/core/Log.hpp"
#include "game/foundation/config/AssetLists.hpp"
#include "game/foundation/config/Data_NamePlayer.hpp"
#include "game/foundation/util/ListExtension.hpp"

std::vector<std::shared_ptr<eng::Sprite>> FlagsData::GetFlagsRandom(int amount) const {
    return ListExtension::DrawWithoutRepetition(flags, amount);
}

std::vector<std::string> FlagsData::GetNamePlayersRandom(int amount) const {
    // The name asset is optional; without it the caller gets an empty list.
    if (!namePlayer) return {};
    return ListExtension::DrawWithoutRepetition(namePlayer->namePlayer, amount);
}

void FlagsData::FromJson(const nlohmann::json& json) {
    AssetLists::ReadAssets(json, "flags", flags, name);
    if (auto it = json.find("namePlayer"); it != json.end() && it->is_string()) {
        namePlayer = eng::Resources::Load<Data_NamePlayer>(it->get<std::string>());
        // A failed lookup leaves the pointer null, which the draw above handles.
        if (!namePlayer) AssetLists::LogMissing(name, "namePlayer", it->get<std::string>());
    }
}
