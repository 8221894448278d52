/*
 * Gives the children sibling slots 0, 1, 2 from last to first, looping over its own list while the
 * hierarchy changes.
 */
#include "game/vehicle/waypoints/ReverseSibling.hpp"

#include <vector>

#include "engine/core/Transform.hpp"

void ReverseSibling::ReverseChild() {
    std::vector<eng::Transform*> children = transform().children();
    for (size_t i = 0; i < children.size(); ++i) children[children.size() - 1 - i]->SetSiblingIndex(static_cast<int>(i));
}
