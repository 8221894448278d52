/*
 * Turns splines into path points and markers, and markers back into the points a TrackLevel holds.
 * One way samples splineComputers into pointsFollowList and sets markers from that; the other
 * walks the spline on the marker group itself. Markers can then be moved by hand, and
 * SetFollowPoints, which neither setup calls, reads them and hands the result to the level.
 */
#include "game/vehicle/waypoints/WaypointsPath.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "game/modes/TrackLevel.hpp"
#include "game/vehicle/waypoints/Waypoint.hpp"

void WaypointsPath::GetFollowPoints() {
    // A filled list counts as finished, so it must be emptied before changed splines are sampled
    // again.
    if (!pointsFollowList.empty()) return;
    std::vector<FollowPoint> points;
    for (auto& ref : splineComputers) {
        const eng::SplineComputer* spline = ref.Get();
        if (!spline) continue;
        // The points of all splines share one list, so back() may be the end of the spline before.
        // The limit 1e-8 is a squared length, a gap of 0.0001 units.
        for (const eng::SplineSample& s : spline->GetSamples()) {
            // Where one spline starts at the end of the last, its first sample would be a zero-length step.
            if (!points.empty() && eng::Vec3::SqrMagnitude(s.position - points.back().position) < 1e-8f) continue;
            FollowPoint p;
            p.position = s.position;
            p.rotation = s.rotation();
            points.push_back(p);
        }
    }
    // Linking waits until the list is complete, so it also runs across the joints between splines.
    FollowPoints::LinkForward(points);
    pointsFollowList.insert(pointsFollowList.end(), points.begin(), points.end());
}

// Without a prefab a bare object with a Waypoint is made, so GetWaypointsList can find it. The
// local flag tells whether the pose is relative to the group or to the world.
eng::SceneObject* WaypointsPath::NewMarker(const eng::Vector3& position, const eng::Quaternion& rotation, bool local) {
    eng::Transform* group = waypointGroup.Get();
    eng::SceneObject* marker = nullptr;
    if (auto* prefab = waypointPrefab.Get()) {
        marker = eng::Instantiate(*prefab, group);
    } else {
        marker = eng::SceneObject::Create("Waypoint", group);
        marker->AddComponent<Waypoint>();
    }
    if (!marker) return nullptr;
    if (local) {
        marker->transform().SetLocalPosition(position);
        marker->transform().SetLocalRotation(rotation);
    } else {
        marker->transform().SetPositionAndRotation(position, rotation);
    }
    return marker;
}

void WaypointsPath::SetUpWaypointsSplineMesh() {
    GetFollowPoints();
    if (!waypointGroup) {
        eng::LogWarning("WaypointsPath " + sceneObject().name + ": no waypoint group");
        return;
    }
    // A step of 0 or less would keep the loop from advancing, so it counts as 1. With 120 points
    // and a step of 50, markers go to points 0, 50 and 100.
    int stride = step > 0 ? step : 1;
    for (size_t i = 0; i < pointsFollowList.size(); i += static_cast<size_t>(stride))
        NewMarker(pointsFollowList[i].position, pointsFollowList[i].rotation, false);
}

void WaypointsPath::SetUpWaypoints() {
    eng::Transform* group = waypointGroup.Get();
    if (!group) {
        eng::LogWarning("WaypointsPath " + sceneObject().name + ": no waypoint group");
        return;
    }
    std::vector<eng::Transform*> children = group->children();
    // Removes the old markers at once, so they can't mix with the new ones. The loop runs over a
    // separate list because the group changes under it.
    for (auto* child : children) eng::DestroyImmediate(&child->sceneObject());
    auto* path = group->sceneObject().GetComponent<eng::SplineComputer>();
    if (!path) {
        eng::LogWarning("WaypointsPath " + sceneObject().name + ": the waypoint group has no path");
        return;
    }
    std::vector<eng::SplineSample> vertices = path->GetSamples();
    int stride = step > 0 ? step : 1;
    for (size_t i = 0; i < vertices.size(); i += static_cast<size_t>(stride)) {
        // Samples are in world space, while the marker is placed in the group's space.
        eng::Vector3 local = group->InverseTransformPoint(vertices[i].position);
        eng::SceneObject* marker = NewMarker(local, eng::Quat::identity, true);
        if (!marker) continue;
        eng::Transform& t = marker->transform();
        // The path's vertex normal is the road's up, so the marker stands on the road.
        t.SetUp(vertices[i].up);
        t.SetLocalPosition(local);
        // The direction comes from the very next sample, not from the next marker. The final
        // sample has no next one and keeps the rotation from SetUp.
        if (i + 1 < vertices.size()) t.SetForward(eng::Vec3::Normalized(vertices[i + 1].position - vertices[i].position));
    }
}

std::vector<Waypoint*> WaypointsPath::GetWaypointsList() const {
    eng::Transform* group = waypointGroup.Get();
    if (!group) return {};
    return group->sceneObject().GetComponentsInChildren<Waypoint>(true);
}

// Path order is the order in which GetWaypointsList returns the markers, so changing their order
// changes the path.
void WaypointsPath::SetFollowPoints() {
    std::vector<FollowPoint> points;
    for (Waypoint* w : GetWaypointsList()) {
        FollowPoint p;
        p.position = w->transform().position();
        p.rotation = w->transform().rotation();
        points.push_back(p);
    }
    FollowPoints::LinkForward(points);
    if (auto* level = GetComponent<TrackLevel>()) {
        // Replaces the level's earlier points as a whole; the TrackLevel must be on this same
        // object.
        level->followPoints = std::move(points);
    } else {
        eng::LogWarning("WaypointsPath " + sceneObject().name + ": no TrackLevel to take the follow points");
    }
}
