#pragma once
#include <vector>

#include "engine/math/Types.hpp"

// One baked point of a stunt track's path: 11 floats, in this order.
struct FollowPoint {
    eng::Vector3 position{0.f};               // world
    eng::Quaternion rotation{1.f, 0.f, 0.f, 0.f};  // forward along the path, up = the road's up
    float distanceForward = 0.f;              // metres to the next point
    eng::Vector3 forward{0.f, 0.f, 1.f};      // unit direction to the next point
};
static_assert(sizeof(FollowPoint) == 11 * sizeof(float), "FollowPoint is 11 floats");

namespace FollowPoints {
// Fills distanceForward and forward toward each next point; the last point copies the previous one's.
void LinkForward(std::vector<FollowPoint>& points);
}  // namespace FollowPoints
