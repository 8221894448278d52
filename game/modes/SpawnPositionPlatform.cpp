/*
 * Works out the start poses from a given pose: characters in a straight row, cars on an arc whose
 * angles come from CarAngle. The output lists are cleared first, so old entries don't pile up.
 */
#include "game/modes/SpawnPositionPlatform.hpp"

#include <algorithm>

#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"

float SpawnPositionPlatform::CarAngle(int i, int carCount) const {
    // Centres the arc on 0: 6 cars at 10 degrees run from -25 to 25, 5 cars from -20 to 20.
    return (static_cast<float>(i) - static_cast<float>(carCount) / 2.f + 0.5f) * carSpacingAngle;
}

void SpawnPositionPlatform::GetPointAt(const eng::Vector3& p, const eng::Quaternion& q,
                                       std::vector<eng::Vector3>& characterPositions,
                                       std::vector<eng::Quaternion>& characterRotations,
                                       std::vector<eng::Vector3>& carPositions,
                                       std::vector<eng::Quaternion>& carRotations, int carCount) const {
    const eng::Vector3 f = q * eng::Vec3::forward, r = q * eng::Vec3::right;
    characterPositions.clear();
    characterRotations.clear();
    for (int k = 0; k < characterCount; ++k) {
        // With spacing 2 the characters stand 3, 1, -1 and -3 to the right.
        characterPositions.push_back(p - f * characterBackDistance -
                                     (static_cast<float>(k) - 1.5f) * r * characterSpacing);
        characterRotations.push_back(q);
    }
    carPositions.clear();
    carRotations.clear();
    for (int i = 0; i < std::max(carCount, 0); ++i) {
        const eng::Quaternion qi = eng::Quat::AngleAxis(CarAngle(i, carCount), eng::Vec3::up) * q;
        // At angle 0 the radius cancels out and leaves the car carBackOffset behind p.
        carPositions.push_back(p + f * (carPlaceRadius - carBackOffset) - (qi * eng::Vec3::forward) * carPlaceRadius);
        carRotations.push_back(qi);
    }
}
