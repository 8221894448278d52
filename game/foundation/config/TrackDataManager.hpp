#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/render/Material.hpp"
#include "game/modes/FreeModeLevel.hpp"
#include "game/modes/RaceModeLevel.hpp"
#include "game/modes/TrackLevel.hpp"

// The level templates of the Track, Ramp, Free and Race modes and the skyboxes.
class TrackDataManager : public eng::ConfigAsset {
public:
    std::vector<eng::Ref<TrackLevel>> trackLevels;
    std::vector<eng::Ref<TrackLevel>> rampLevels;
    std::vector<eng::Ref<FreeModeLevel>> freeLevels;
    std::vector<eng::Ref<RaceModeLevel>> raceLevels;
    std::vector<std::shared_ptr<eng::Material>> skyboxMaterials;

    void FromJson(const nlohmann::json& json) override;
};
