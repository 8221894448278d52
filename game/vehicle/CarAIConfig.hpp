#pragma once
#include "engine/core/Resources.hpp"

enum class RoadWidth { Center = 0, Small = 1, Large = 2 };

// How the Track-mode rivals drive, shared by all AI cars of a level ("CarAIConfig" in the
// resource folder). Speeds in km/h, times in seconds.
class CarAIConfig : public eng::ConfigAsset {
public:
    float steertimeCycle = 1.2f;
    float accelerationCycle = 3.3f;
    float speedFactorMin = 0;
    float speedFactorMax = 1.2f;
    float stuckTime = 8;
    float stuckSpeed = 5;
    float playerGaveWaySpeed = 190;
    float playerSpeedTakeOverThreshold = 80;
    float playerTakeOverSpeed = 120;
    float carStarTime = 3;
    float latteralFactorLarge = 0;
    float latteralFactorSmall = 0;

    float GetLateralOffsetFacter(RoadWidth width) const;
    float GetPlayerGaveWaySpeedKmh() const { return playerGaveWaySpeed; }
    float GetPlayerTakeOverSpeedKmh() const { return playerTakeOverSpeed; }
    float GetPlayerTakeOverSpeedThresholdKmh() const { return playerSpeedTakeOverThreshold; }
    float GetPlayerGaveWaySpeedMs() const { return playerGaveWaySpeed / 3.6f; }
    float GetPlayerTakeOverSpeedMs() const { return playerTakeOverSpeed / 3.6f; }
    float GetPlayerTakeOverSpeedThresholdMs() const { return playerSpeedTakeOverThreshold / 3.6f; }

    void FromJson(const nlohmann::json& json) override;
    // The asset from the resource folder, or the defaults when it is missing.
    static const CarAIConfig& Default();
};
