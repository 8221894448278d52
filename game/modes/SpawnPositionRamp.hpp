#pragma once
#include "game/modes/SpawnPosition.hpp"

// The cars in a grid two wide behind the layout; characters 0-3 beside cars 0-3, toward the middle.
class SpawnPositionRamp : public SpawnPosition {
public:
    float characterVerticalOffset = 0;
    float characterHorizontalOffset = 0;
    int previewCarCount = 6;
    float carBackOffset = 0;
    float carVerticalPadding = 0;
    float carHorizontalPadding = 0;

    using SpawnPosition::GetPoint;
    void GetPointAt(const eng::Vector3& position, const eng::Quaternion& rotation,
                    std::vector<eng::Vector3>& characterPositions, std::vector<eng::Quaternion>& characterRotations,
                    std::vector<eng::Vector3>& carPositions, std::vector<eng::Quaternion>& carRotations,
                    int carCount) const override;
};
