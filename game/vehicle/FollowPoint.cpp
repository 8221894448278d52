/*
 * Gives each path point its distance and direction to the next; fewer than two points are left as
 * they are.
 */
#include "game/vehicle/FollowPoint.hpp"

#include "engine/math/Vector.hpp"

namespace FollowPoints {

void LinkForward(std::vector<FollowPoint>& points) {
    // Adding to i instead of subtracting from size() keeps an empty vector from wrapping around.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        eng::Vector3 d = points[i + 1].position - points[i].position;
        points[i].distanceForward = eng::Vec3::Magnitude(d);
        points[i].forward = eng::Vec3::Normalized(d);
    }
    if (points.size() >= 2) {
        points.back().distanceForward = points[points.size() - 2].distanceForward;
        points.back().forward = points[points.size() - 2].forward;
    }
}

}  // namespace FollowPoints
