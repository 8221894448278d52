/*
 * Feeds the transform's own world pose to GetPointAt, which each layout implements, so both entry
 * points share one calculation and the output lists are filled there.
 */
#include "game/modes/SpawnPosition.hpp"

#include "engine/core/Transform.hpp"

void SpawnPosition::GetPoint(std::vector<eng::Vector3>& characterPositions,
                             std::vector<eng::Quaternion>& characterRotations, std::vector<eng::Vector3>& carPositions,
                             std::vector<eng::Quaternion>& carRotations, int carCount) const {
    GetPointAt(transform().position(), transform().rotation(), characterPositions, characterRotations, carPositions,
               carRotations, carCount);
}
