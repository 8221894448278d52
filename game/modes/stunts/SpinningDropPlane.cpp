/*
 * Tests whether a world point lies within the landing rectangle.
 */
#include "game/modes/stunts/SpinningDropPlane.hpp"

#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"

bool SpinningDropPlane::CheckDropPoint(eng::Vector3 worldPoint) const {
    const eng::Transform& t = transform();
    const eng::Vector3 local = eng::Quat::Inverse(t.rotation()) * (worldPoint - t.position());
    // Height is ignored and the edges count: with width 10, x = 5 is inside.
    return local.x >= -width / 2 && local.x <= width / 2 && local.z >= -height / 2 && local.z <= height / 2;
}
