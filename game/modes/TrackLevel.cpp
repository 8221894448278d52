/*
 * Looks up the level's path component and gathers the checkpoints from the direct children of one
 * parent, skipping children without the component, so list positions can differ from child
 * positions.
 */
#include "game/modes/TrackLevel.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/vehicle/waypoints/WaypointsPath.hpp"

WaypointsPath* TrackLevel::waypointsPath() const { return GetComponent<WaypointsPath>(); }

std::vector<CarVolumeCheckPoint*> TrackLevel::GetCheckPoints() const {
    std::vector<CarVolumeCheckPoint*> out;
    auto* parent = checkPoint.Get();
    if (!parent) return out;
    for (auto* child : parent->children())
        if (auto* c = child->sceneObject().GetComponent<CarVolumeCheckPoint>()) out.push_back(c);
    return out;
}
