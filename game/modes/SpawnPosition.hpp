#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"

// Where the four characters and the cars of a level stand at the start, worked out from the
// layout's own pose (position P, rotation Q, forward F, right R).
class SpawnPosition : public eng::Behaviour {
public:
    static constexpr int characterCount = 4;

    // Always 4 character slots and `carCount` car slots (none for a negative count).
    virtual void GetPoint(std::vector<eng::Vector3>& characterPositions,
                          std::vector<eng::Quaternion>& characterRotations, std::vector<eng::Vector3>& carPositions,
                          std::vector<eng::Quaternion>& carRotations, int carCount) const;
    // The same from a given pose instead of the transform's.
    virtual void GetPointAt(const eng::Vector3& position, const eng::Quaternion& rotation,
                            std::vector<eng::Vector3>& characterPositions,
                            std::vector<eng::Quaternion>& characterRotations, std::vector<eng::Vector3>& carPositions,
                            std::vector<eng::Quaternion>& carRotations, int carCount) const = 0;
};
