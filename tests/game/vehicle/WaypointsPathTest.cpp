/*
 * Checks how splines and marker objects become the list of follow points that a level hands to its
 * cars. Splines are sampled into points one metre apart, markers are placed at every step along
 * them, and the markers are then turned into the TrackLevel's points. The remaining tests cover
 * the small tools that align, rotate and reorder such markers.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/modes/TrackLevel.hpp"
#include "game/vehicle/waypoints/AddRotation.hpp"
#include "game/vehicle/waypoints/ReverseSibling.hpp"
#include "game/vehicle/waypoints/Waypoint.hpp"
#include "game/vehicle/waypoints/WaypointsPath.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A linear spline between two points has a length equal to their distance, so the expected number
// of samples can be counted by hand.
SplineComputer* Line(Vector3 a, Vector3 b) {
    auto* c = SceneObject::Create("line")->AddComponent<SplineComputer>();
    SplinePoint p, q;
    p.position = a, q.position = b;
    c->spline.SetType(SplineType::Linear);
    c->spline.SetPoints({p, q});
    return c;
}

TEST(WaypointsPath, FollowPointsFromSplines) {
    test::Runtime rt;
    auto* path = SceneObject::Create("level")->AddComponent<WaypointsPath>();
    // Two splines meeting at (0, 0, 4): the joint is one point, not two.
    path->splineComputers = {Ref<SplineComputer>(Line({0, 0, 0}, {0, 0, 4})), Ref<SplineComputer>(),
                             Ref<SplineComputer>(Line({0, 0, 4}, {3, 0, 4}))};
    // The empty middle reference must be passed over. The two lines give 5 and 4 samples, and
    // sharing the joint makes 8.
    path->GetFollowPoints();
    const auto& pts = path->pointsFollowList;
    ASSERT_EQ(pts.size(), 8u);  // 0..4 along z, then 3 more along x
    // Each point stores the distance and unit direction to its successor. The loop stops one short
    // because the last point has none.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        EXPECT_NEAR(pts[i].distanceForward, 1, 1e-4) << i;
        EXPECT_NEAR(glm::distance(pts[i].forward, glm::normalize(pts[i + 1].position - pts[i].position)), 0, 1e-5);
    }
    EXPECT_NEAR(pts[2].forward.z, 1, 1e-5);
    EXPECT_NEAR(pts[5].forward.x, 1, 1e-5);
    // Having no successor, the last point repeats the values of the one before it.
    EXPECT_EQ(pts.back().distanceForward, pts[pts.size() - 2].distanceForward);
    EXPECT_EQ(pts.back().forward, pts[pts.size() - 2].forward);
    EXPECT_NEAR(glm::distance(pts[0].rotation * Vector3(0, 0, 1), Vector3(0, 0, 1)), 0, 1e-5);

    // A list that is already filled is left alone.
    path->splineComputers.push_back(Ref<SplineComputer>(Line({3, 0, 4}, {3, 0, 40})));
    path->GetFollowPoints();
    EXPECT_EQ(path->pointsFollowList.size(), 8u);
}

TEST(WaypointsPath, MarkersBecomeTheLevelsFollowPoints) {
    test::Runtime rt;
    auto* level = SceneObject::Create("level");
    auto* trackLevel = level->AddComponent<TrackLevel>();
    auto* path = level->AddComponent<WaypointsPath>();
    auto* group = SceneObject::Create("group", &level->transform());
    path->waypointGroup = Ref<Transform>(&group->transform());
    path->splineComputers = {Ref<SplineComputer>(Line({0, 0, 0}, {0, 0, 10}))};
    path->step = 5;
    path->SetUpWaypointsSplineMesh();  // markers at follow points 0, 5 and 10
    ASSERT_EQ(path->GetWaypointsList().size(), 3u);
    EXPECT_EQ(path->GetWaypointsList()[0]->trackLayerMask.value, LayerMask::GetMask({"Track"}));
    // The list goes to the TrackLevel on the same object. Distances are measured anew between
    // markers, so they are 5 here and not the 1 of the sampled points.
    path->SetFollowPoints();
    ASSERT_EQ(trackLevel->followPoints.size(), 3u);
    EXPECT_NEAR(trackLevel->followPoints[1].position.z, 5, 1e-4);
    EXPECT_NEAR(trackLevel->followPoints[0].distanceForward, 5, 1e-4);
    EXPECT_EQ(trackLevel->followPoints[2].forward, trackLevel->followPoints[1].forward);

    // Markers along the group's own path replace the old ones.
    auto* groupPath = group->AddComponent<SplineComputer>();
    SplinePoint a, b;
    b.position = {0, 0, 4};
    groupPath->spline.SetType(SplineType::Bezier);
    groupPath->spline.SetPoints({a, b});
    // Called after the points are set, since the tangents are worked out from them.
    groupPath->spline.AutoTangents();
    // A 4 m path with step 2 gives markers at 0, 2 and 4. A count of three also shows that the
    // earlier markers are gone.
    path->step = 2;
    path->SetUpWaypoints();
    auto markers = path->GetWaypointsList();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_NEAR(markers[1]->transform().position().z, 2, 1e-4);
    EXPECT_NEAR(markers[0]->transform().up().y, 1, 1e-4);
}

TEST(AddRotation, AlignsAndAddsAngles) {
    test::Runtime rt;
    auto* tool = SceneObject::Create("tool")->AddComponent<AddRotation>();
    const Vector3 at[4] = {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {10, 0, 5}};
    for (auto p : at) {
        auto* m = SceneObject::Create("m");
        m->transform().SetPosition(p);
        tool->waypoints.push_back(Ref<Transform>(&m->transform()));
    }
    tool->AlignForward();
    // Marker 1 sits at the corner, and its next marker lies along +x.
    EXPECT_NEAR(tool->waypoints[1]->forward().x, 1, 1e-4);
    EXPECT_NEAR(tool->waypoints[0]->forward().z, 1, 1e-4);  // the first and last keep theirs
    tool->rotateAxis = AddRotation::AxisType::Y;
    tool->rotation = {0, 10, 0};
    tool->AddRotationAll();
    // Alignment left marker 2 at a yaw of 90 degrees and marker 3 at 0. A difference of 10
    // therefore means that each angle builds on the previous marker's; adding 10 to both would
    // keep them 90 apart.
    EXPECT_NEAR(tool->waypoints[3]->localEulerAngles().y, tool->waypoints[2]->localEulerAngles().y + 10, 1e-3);
}

TEST(ReverseSibling, ReversesChildren) {
    test::Runtime rt;
    auto* root = SceneObject::Create("root");
    for (const char* n : {"a", "b", "c"}) SceneObject::Create(n, &root->transform());
    root->AddComponent<ReverseSibling>()->ReverseChild();
    // Three children, so the outer two swap and the middle one keeps its place.
    EXPECT_EQ(root->transform().GetChild(0)->sceneObject().name, "c");
    EXPECT_EQ(root->transform().GetChild(2)->sceneObject().name, "a");
}

}  // namespace
