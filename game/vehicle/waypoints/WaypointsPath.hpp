#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/vehicle/FollowPoint.hpp"

class Waypoint;

// Bakes the path a Track level stores, from the level's splines or from hand-placed markers.
class WaypointsPath : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::SplineComputer>> splineComputers;
    std::vector<FollowPoint> pointsFollowList;
    eng::Ref<eng::SceneObject> waypointPrefab;
    // Holds the markers; its SplineComputer (Bezier) is the path SetUpWaypoints walks.
    eng::Ref<eng::Transform> waypointGroup;
    int step = 50;

    // Only when pointsFollowList is empty: the samples of every spline, in order, become follow points.
    // A sample on the same spot as the point before it (the joint of two splines) is left out.
    void GetFollowPoints();
    // GetFollowPoints, then a marker at every step-th follow point.
    void SetUpWaypointsSplineMesh();
    // Markers along the group's own path, at every step-th sample.
    void SetUpWaypoints();
    std::vector<Waypoint*> GetWaypointsList() const;
    // The markers in order become the follow points of the TrackLevel on this object.
    void SetFollowPoints();

private:
    eng::SceneObject* NewMarker(const eng::Vector3& position, const eng::Quaternion& rotation, bool local);
};
