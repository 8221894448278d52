/*
 * Rewrites marker rotations in list order, with each marker building on the one before it. A null
 * marker is skipped, and so is any neighbour that needs it.
 */
#include "game/vehicle/waypoints/AddRotation.hpp"

#include "engine/math/Vector.hpp"

void AddRotation::AlignForward() {
    // The first and last markers are left alone, having no neighbour on one side.
    for (size_t i = 1; i + 1 < waypoints.size(); ++i) {
        eng::Transform* prev = waypoints[i - 1].Get();
        eng::Transform* cur = waypoints[i].Get();
        eng::Transform* next = waypoints[i + 1].Get();
        if (!prev || !cur || !next) continue;
        cur->SetRotation(prev->rotation());
        cur->SetForward(eng::Vec3::Normalized(next->position() - cur->position()));
    }
}

void AddRotation::AddRotationAll() {
    int axis = static_cast<int>(rotateAxis);
    for (size_t i = 1; i < waypoints.size(); ++i) {
        eng::Transform* prev = waypoints[i - 1].Get();
        eng::Transform* cur = waypoints[i].Get();
        if (!prev || !cur) continue;
        eng::Vector3 euler = cur->localEulerAngles();
        // Sums run along the list: a first angle of 5 with a step of 10 gives 15, 25, 35. The
        // other two axes keep their values.
        euler[axis] = prev->localEulerAngles()[axis] + rotation[axis];
        cur->SetLocalEulerAngles(euler);
    }
}
