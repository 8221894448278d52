#pragma once
#include "game/modes/SpawnPosition.hpp"

// The characters in a row behind the layout, character 0 on the right; the cars on an arc of
// `carPlaceRadius` around a point ahead, each facing it, `carSpacingAngle` degrees apart.
class SpawnPositionPlatform : public SpawnPosition {
public:
    float characterBackDistance = 24;
    float characterSpacing = 2;
    int previewCarCount = 6;
    float carBackOffset = 0;
    float carPlaceRadius = 0;
    float carSpacingAngle = 0;

    // The arc angle of car i of carCount, in degrees.
    float CarAngle(int i, int carCount) const;

    using SpawnPosition::GetPoint;
    void GetPointAt(const eng::Vector3& position, const eng::Quaternion& rotation,
                    std::vector<eng::Vector3>& characterPositions, std::vector<eng::Quaternion>& characterRotations,
                    std::vector<eng::Vector3>& carPositions, std::vector<eng::Quaternion>& carRotations,
                    int carCount) const override;
};
