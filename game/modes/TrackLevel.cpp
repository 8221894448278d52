#include "game/modes/TrackLevel.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/vehicle/waypoints/WaypointsPath.hpp"

WaypointsPath* TrackLevel::waypointsPath() const { return GetComponent<WaypointsPath>(); }
