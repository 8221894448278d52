/*
 * Places cars alternately right and left, row by row going back, and derives each character's pose
 * from the car with the same index.
 */
#include "game/modes/SpawnPositionRamp.hpp"

#include <algorithm>

#include "engine/math/Vector.hpp"

void SpawnPositionRamp::GetPointAt(const eng::Vector3& p, const eng::Quaternion& q,
                                   std::vector<eng::Vector3>& characterPositions,
                                   std::vector<eng::Quaternion>& characterRotations,
                                   std::vector<eng::Vector3>& carPositions, std::vector<eng::Quaternion>& carRotations,
                                   int carCount) const {
    const eng::Vector3 f = q * eng::Vec3::forward, r = q * eng::Vec3::right;
    // Slots without a car beside them keep a defined pose: the origin, facing +z.
    characterPositions.assign(characterCount, eng::Vector3(0.f));
    characterRotations.assign(characterCount, eng::Quaternion(1.f, 0.f, 0.f, 0.f));
    carPositions.clear();
    carRotations.clear();
    int row = 0;
    float side = 1;
    for (int i = 0; i < std::max(carCount, 0); ++i) {
        // Cars 0 and 1 share row 0, right then left; cars 2 and 3 share row 1.
        const eng::Vector3 car = p + r * (carHorizontalPadding * side) - f * (carVerticalPadding * float(row) + carBackOffset);
        carPositions.push_back(car);
        carRotations.push_back(q);
        // Cars from index 4 on have no character beside them.
        if (i < characterCount) {
            // Using the same side brings it inward: padding 3 and offset 2 put car 0 at 3 and its
            // character at 1, car 1 at -3 and its character at -1.
            characterPositions[size_t(i)] = car - r * (characterHorizontalOffset * side) - f * characterVerticalOffset;
            characterRotations[size_t(i)] = q;
        }
        if (i % 2 == 1) ++row;
        side = -side;
    }
}
