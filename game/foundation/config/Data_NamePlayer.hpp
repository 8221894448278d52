#pragma once
#include <string>
#include <vector>

#include "engine/core/Resources.hpp"

// Names shown for the rival cars.
class Data_NamePlayer : public eng::ConfigAsset {
public:
    std::vector<std::string> namePlayer = DefaultNames();

    // A uniformly random entry; empty when there are none.
    std::string GetPlayerNameRandom() const;

    void FromJson(const nlohmann::json& json) override;

private:
    static std::vector<std::string> DefaultNames();
};
