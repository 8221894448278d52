#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.hpp"
#include "engine/render/Sprite.hpp"

class Data_NamePlayer;

// Flags and names for the rival cars of the Track levels.
class FlagsData : public eng::ConfigAsset {
public:
    std::vector<std::shared_ptr<eng::Sprite>> flags;
    Data_NamePlayer* namePlayer = nullptr;

    // `amount` different entries, in random order; at most as many as there are.
    std::vector<std::shared_ptr<eng::Sprite>> GetFlagsRandom(int amount) const;
    std::vector<std::string> GetNamePlayersRandom(int amount) const;

    void FromJson(const nlohmann::json& json) override;
};
