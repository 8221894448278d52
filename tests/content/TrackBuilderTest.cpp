/*
 * Builds tracks from descriptions and checks them the way a car would meet them: follow points
 * without holes, road under those points, and a ball that rolls from start to finish. Further
 * cases cover the way in, where the JSON reader refuses unusable numbers and the builder clamps
 * the ones handed to it directly. Rays and the ball use the up of a follow point's own rotation,
 * since the world's up is wrong on banks and in loops. A Runtime has to exist before a track is
 * built, because the builder creates scene objects and colliders in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/track/TrackBuilder.hpp"
#include "content/track/TrackPiecesScene.hpp"
#include "engine/core/LayerMask.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/spline/MeshGenerator.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/vehicle/waypoints/WaypointsPath.hpp"
#include "tests/support/TestRuntime.hpp"

#include <nlohmann/json.hpp>

using namespace eng;
using content::TrackPieceKind;

namespace {

// The road's own up at this point: level road gives the world's up, the top of a loop gives
// straight down.
Vector3 UpOf(const FollowPoint& p) { return p.rotation * Vector3(0, 1, 0); }

TEST(TrackBuilder, FollowPointsAreDenseAcrossEveryJoint) {
    test::Runtime rt;
    auto track = content::BuildTrack(content::TrackPiecesDescription());
    ASSERT_GT(track.followPoints.size(), 500u);
    float longest = 0;
    for (size_t i = 0; i + 1 < track.followPoints.size(); ++i) {
        float d = Vec3::Distance(track.followPoints[i].position, track.followPoints[i + 1].position);
        longest = std::max(longest, d);
        // The lower bound catches a doubled point where one piece ends and the next begins; such a
        // pair would lie at distance 0.
        EXPECT_GT(d, 0.05f) << i;
        // distanceForward is the straight distance to the next point, so it must hold across
        // joints too.
        EXPECT_NEAR(track.followPoints[i].distanceForward, d, 1e-3f);
    }
    // The upper bound catches a hole between pieces. The jump is included: the path runs on
    // through the air over the gap.
    EXPECT_LE(longest, 1.05f);
    // The last point has no next one to measure to, so it repeats the distance and direction of
    // the point before it.
    const auto& last = track.followPoints.back();
    const auto& before = track.followPoints[track.followPoints.size() - 2];
    EXPECT_EQ(last.distanceForward, before.distanceForward);
    EXPECT_EQ(last.forward, before.forward);
    EXPECT_GT(track.length, 500.f);
    EXPECT_GT(track.triangleCount, 1000);
    EXPECT_EQ(track.checkpoints.size(), 3u);
}

TEST(TrackBuilder, LoopTurnsTheUpThroughAFullCircle) {
    test::Runtime rt;
    content::TrackDescription d;
    d.pieces = {{.kind = TrackPieceKind::Straight, .length = 10}, {.kind = TrackPieceKind::Loop, .radius = 12},
                {.kind = TrackPieceKind::Straight, .length = 10}};
    auto track = content::BuildTrack(d);
    // Signed angle of the up about the entry's right, accumulated point by point.
    float turned = 0, minUpY = 1;
    // The loop turns about this axis. It is taken once at the entry, because every step has to be
    // measured about the same axis for the sum to mean anything.
    const Vector3 right = track.followPoints[0].rotation * Vector3(1, 0, 0);
    for (size_t i = 0; i + 1 < track.followPoints.size(); ++i) {
        Vector3 a = UpOf(track.followPoints[i]), b = UpOf(track.followPoints[i + 1]);
        // A signed angle lies between -180 and 180, so comparing the first up with the last would
        // give about 0 for a full loop. Adding the small turns from point to point reaches 360.
        // The projection removes any sideways lean, which is not part of the turn.
        turned += Vec3::SignedAngle(Vec3::ProjectOnPlane(a, right), Vec3::ProjectOnPlane(b, right), right);
        minUpY = std::min(minUpY, a.y);
    }
    // The sign only tells which way the loop turns about the axis, so the size alone is compared.
    EXPECT_NEAR(std::fabs(turned), 360.f, 5.f);
    EXPECT_LT(minUpY, -0.99f);  // upside down at the top
    EXPECT_GT(UpOf(track.followPoints.back()).y, 0.999f);
}

TEST(TrackBuilder, CollidersAreOnTheTrackLayer) {
    test::Runtime rt;
    auto track = content::BuildTrack(content::TrackPiecesDescription());
    auto colliders = track.root->GetComponentsInChildren<MeshCollider>(true);
    ASSERT_GT(colliders.size(), 10u);
    for (auto* c : colliders) {
        EXPECT_EQ(c->sceneObject().layer, LayerMask::NameToLayer("Track")) << c->sceneObject().name;
        EXPECT_EQ(c->sharedMaterial(), content::TrackPhysicMaterial());
    }
    // Under every follow point outside the jump's gap there is road within a metre.
    int missing = 0;
    // The ray starts half a metre above the point and is 1.5 m long, so it ends one metre below.
    // It runs along the point's own down, which makes the check work in the loop as well.
    for (const auto& p : track.followPoints) {
        Vector3 up = UpOf(p);
        if (!Physics::Raycast(p.position + up * 0.5f, -up, 1.5f, LayerMask::GetMask({"Track"}))) ++missing;
    }
    // At about one point a metre, the gap accounts for around 16 misses. The rest is room for
    // points near its edges.
    EXPECT_LT(missing, 25);  // the gap of 16 m
}

// A car-sized ball pushed along the path at a steady speed, with its gravity toward the road's down
// where it has ground, as the cars' path following does. It has to reach the finish on the road.
TEST(TrackBuilder, ABallRollsFromStartToFinish) {
    test::Runtime rt;
    auto track = content::BuildTrack(content::TrackPiecesDescription());
    const auto& pts = track.followPoints;
    auto* ball = SceneObject::Create("Ball");
    // The ball's radius is 0.5, so with its centre 0.6 above the path it starts 0.1 clear of the
    // road.
    ball->transform().SetPosition(pts[0].position + UpOf(pts[0]) * 0.6f);
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetMass(1000);
    // The loop below adds gravity itself, in a direction that depends on the ground; the engine's
    // own would pull the ball off the road when upside down.
    body->SetUseGravity(false);
    const uint32_t trackMask = LayerMask::GetMask({"Track"});
    size_t index = 0;
    float worst = 0;
    int steps = 0;
    // At most 3000 steps of 0.02 s, which is 60 s or about 1 km at 17 m/s. A ball that gets stuck
    // therefore ends the loop instead of hanging the test.
    for (; steps < 60 * 50 && index + 2 < pts.size(); ++steps) {
        Vector3 pos = body->position();
        while (index + 1 < pts.size() && Vec3::Dot(pos - pts[index].position, pts[index].forward) > 0) ++index;
        // The first point the ball has not yet passed. The index only moves forward, so where the
        // track comes close to itself the ball is not matched to an earlier stretch.
        const FollowPoint& p = pts[index];
        Vector3 up = UpOf(p), right = p.rotation * Vector3(1, 0, 0);
        worst = std::max(worst, Vec3::Distance(pos, p.position));
        // Measured from the ball's centre: less its radius, road within 0.7 m under the surface of
        // the ball counts as ground.
        bool grounded = Physics::Raycast(pos, -up, 1.2f, trackMask);
        Vector3 v = body->velocity();
        if (grounded) {
            float lateral = Vec3::Dot(pos - p.position, right);
            // Sets 17 m/s along the path and keeps the old vertical speed only where it points
            // into the road, so bumps cannot throw the ball off. The sideways term steers back to
            // the middle: 0.5 m to the right gives 1 m/s to the left. The last term is one step of
            // gravity, 9.81 * 0.02, toward the road's down.
            v = p.forward * 17.f + up * std::min(0.f, Vec3::Dot(v, up)) - right * (lateral * 2.f) - up * (9.81f * 0.02f);
        } else {
            // In the air the ball keeps its speed and falls toward the world's down, as a jump
            // needs.
            v += Vector3(0, -9.81f * 0.02f, 0);
        }
        body->SetVelocity(v);
        rt.Step(0.02);
    }
    // The loop ends once index + 2 reaches the number of points; this accepts one point less than
    // that.
    EXPECT_GE(index + 3, pts.size()) << "stopped at point " << index << " of " << pts.size();
    EXPECT_LT(worst, 6.f);
    Vector3 end = body->position();
    EXPECT_LT(Vec3::Distance(end, pts.back().position), 4.f);
}

}  // namespace

#include "content/Content.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace {

TEST(TrackPiecesScene, DebugPanelShowsTheFollowPoints) {
    // Scenes are loaded by name, so they have to be registered before LoadScene.
    content::RegisterScenes();
    test::Runtime rt;
    rt.runtime().LoadScene("TrackPieces");
    rt.Steps(2);
    auto& recorder = DebugPanel::Get().recorder();
    ASSERT_NE(recorder.Find(DebugCall::Kind::Checkbox, "Follow points"), nullptr);
    EXPECT_EQ(SceneObject::Find("Follow line"), nullptr);
    // A press is only recorded here; the steps that follow give the scene time to draw its panel
    // and act on it.
    recorder.Press("Follow points");
    rt.Steps(2);
    auto* line = SceneObject::Find("Follow line");
    ASSERT_NE(line, nullptr);
    auto* track = SceneObject::Find("TrackPieces");
    auto* path = track->GetComponent<WaypointsPath>();
    ASSERT_NE(path, nullptr);
    // The line is a ribbon with two vertices for each follow point, so the count shows that none
    // was left out.
    EXPECT_EQ(line->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), int(2 * path->pointsFollowList.size()));
    recorder.Press("Follow points");
    rt.Steps(2);
    // Unticking hides the line without destroying it, which is why the pointer found earlier can
    // still be used.
    EXPECT_FALSE(line->activeSelf());
}

TEST(TrackBuilder, DescriptionFromJson) {
    auto json = nlohmann::json::parse(R"({"name": "Level 3", "start": [0, 1, 2], "yaw": 90, "spacing": 0.5,
        "pieces": [{"kind": "straight", "length": 30}, {"kind": "curveLeft", "angle": 45, "bank": 10, "checkpoint": true},
                   {"kind": "loop", "radius": 14, "colorA": [1, 0, 0, 1]}]})");
    content::TrackDescription d;
    std::string error;
    ASSERT_TRUE(content::TrackDescriptionFromJson(json, d, error)) << error;
    EXPECT_EQ(d.name, "Level 3");
    EXPECT_EQ(d.start, Vector3(0, 1, 2));
    EXPECT_EQ(d.followSpacing, 0.5f);
    ASSERT_EQ(d.pieces.size(), 3u);
    EXPECT_EQ(d.pieces[1].kind, TrackPieceKind::CurveLeft);
    EXPECT_EQ(d.pieces[1].angle, 45.f);
    EXPECT_TRUE(d.pieces[1].checkpoint);
    EXPECT_EQ(d.pieces[2].colorA, Color(1, 0, 0, 1));
    // A colour the file does not give stays empty instead of becoming some default, so it can be
    // told apart from one that was set.
    EXPECT_FALSE(d.pieces[2].colorB.has_value());
    // In order: not an object, pieces that are not a list, an unknown kind, a text for a number,
    // and a start with two numbers instead of three.
    const char* bad[] = {R"([])", R"({"pieces": 3})", R"({"pieces": [{"kind": "bridge"}]})",
                         R"({"pieces": [{"kind": "straight", "length": "long"}]})", R"({"start": [1, 2], "pieces": []})"};
    for (const char* text : bad) {
        content::TrackDescription untouched;
        untouched.name = "kept";
        EXPECT_FALSE(content::TrackDescriptionFromJson(nlohmann::json::parse(text), untouched, error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(untouched.name, "kept");
    }
}

}  // namespace

namespace {

// Any road on any piece: each builds a mesh and a collider under the path.
TEST(TrackBuilder, EverySurfaceOnACurve) {
    using S = content::TrackSurface;
    for (S surface : {S::AsphaltWall, S::AsphaltFence, S::Metal, S::Rainbow, S::Gutter, S::Dotted, S::Tube}) {
        // A new runtime for each surface. The curves all lie in the same place, so a collider left
        // from the round before could answer the ray for a surface that has none.
        test::Runtime rt;
        content::TrackDescription d;
        d.pieces = {{.kind = TrackPieceKind::CurveRight, .angle = 60, .radius = 30, .bank = 10, .surface = surface}};
        auto track = content::BuildTrack(d);
        EXPECT_GT(track.triangleCount, 100) << int(surface);
        const auto& mid = track.followPoints[track.followPoints.size() / 2];
        Vector3 up = UpOf(mid);
        // Reaches from half a metre above the path to half a metre below it, at the middle of the
        // banked curve.
        EXPECT_TRUE(Physics::Raycast(mid.position + up * 0.5f, -up, 1.f, LayerMask::GetMask({"Track"}))) << int(surface);
        for (auto& line : rt.logs().Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }
}

}  // namespace

namespace {

// Numbers a file can hold but no track can use: one error naming the level and the field.
TEST(TrackBuilder, DescriptionRefusesOutOfRangeNumbers) {
    struct Case {
        const char* piece;
        const char* field;
    };
    // 1e39 is a valid JSON number but larger than a float can hold, about 3.4e38, while 601000
    // fits and is refused for its size alone. The turns of the first spiral exceed a 32-bit
    // integer. Zero and negative sizes are refused too, and so is a single bad number within a
    // list.
    const Case cases[] = {
        {R"({"kind": "straight", "length": 1e39})", "\"length\""},
        {R"({"kind": "straight", "length": 601000})", "\"length\""},
        {R"({"kind": "straight", "length": 0})", "\"length\""},
        {R"({"kind": "curveLeft", "radius": 1e12})", "\"radius\""},
        {R"({"kind": "jump", "gap": 1e9})", "\"gap\""},
        {R"({"kind": "straight", "width": -3})", "\"width\""},
        {R"({"kind": "curveRight", "bank": 400})", "\"bank\""},
        {R"({"kind": "spiral", "turns": 100000000000})", "\"turns\""},
        {R"({"kind": "spiral", "turns": 0})", "\"turns\""},
        {R"({"kind": "arenaFloor", "offset": [0, 1e30, 0]})", "\"offset\""},
        {R"({"kind": "loop", "colorA": [1, 0, 1e39, 1]})", "\"colorA\""},
    };
    for (const Case& c : cases) {
        content::TrackDescription d;
        std::string error;
        // The case goes in after a plain straight, so the error has to say "piece 1"; an index
        // stuck at 0 would show.
        auto json = nlohmann::json::parse(std::string(R"({"name": "Track 7", "pieces": [{"kind": "straight"}, )") + c.piece + "]}");
        EXPECT_FALSE(content::TrackDescriptionFromJson(json, d, error)) << c.piece;
        EXPECT_NE(error.find("Track 7"), std::string::npos) << error;
        EXPECT_NE(error.find("piece 1"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    // These numbers belong to the track as a whole, so there is no piece to name and only the
    // level is looked for.
    const char* top[] = {R"({"name": "Track 7", "yaw": 1e39, "pieces": []})",
                         R"({"name": "Track 7", "spacing": 1e-9, "pieces": []})",
                         R"({"name": "Track 7", "start": [0, 0, 1e39], "pieces": []})"};
    for (const char* text : top) {
        content::TrackDescription d;
        std::string error;
        EXPECT_FALSE(content::TrackDescriptionFromJson(nlohmann::json::parse(text), d, error)) << text;
        EXPECT_NE(error.find("Track 7"), std::string::npos) << error;
    }
}

// Handed impossible numbers directly, the builder clamps them, says so once per piece, and
// builds a track of bounded size quickly.
TEST(TrackBuilder, ClampsWhatItIsHanded) {
    test::Runtime rt;
    content::TrackDescription d;
    d.name = "Wild";
    // Taken as it stands, this would ask for a thousand million points a metre.
    d.followSpacing = 1e-9f;
    // Four pieces hold impossible numbers and the last is an ordinary straight, hence four
    // warnings. The curve has two bad fields and the spiral three, yet each may bring only one
    // line.
    d.pieces = {{.kind = TrackPieceKind::Straight, .length = 1e38f},
                {.kind = TrackPieceKind::CurveLeft, .angle = std::nanf(""), .radius = 1e30f},
                {.kind = TrackPieceKind::Jump, .length = 12, .gap = 1e9f, .pitch = 14},
                {.kind = TrackPieceKind::Spiral, .length = 1e12f, .radius = 1e12f, .turns = 1 << 30},
                {.kind = TrackPieceKind::Straight, .length = 30}};
    auto track = content::BuildTrack(d);
    EXPECT_EQ(track.pieces.size(), 5u);
    // One NaN or infinity that slipped through would spread into the summed length, so this single
    // check covers the whole track.
    EXPECT_TRUE(std::isfinite(track.length));
    EXPECT_LT(track.triangleCount, 5'000'000);
    int warnings = 0;
    for (auto& line : rt.logs().Lines())
        if (line.level == LogLevel::Warning && line.text.find("Wild: piece") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 4);
}

// A jump's gutter has a second (landing) channel added after the first was set up: both carry the
// same stretched UV scale.
TEST(TrackBuilder, JumpGutterChannelsShareTheUvScale) {
    test::Runtime rt;
    content::TrackDescription d;
    d.pieces = {{.kind = TrackPieceKind::Jump, .length = 12, .gap = 14, .pitch = 14}};
    auto track = content::BuildTrack(d);
    // The gutter is recognised by its two channels, one for the take-off and one for the landing.
    // It stays null if there is no such mesh, and the ASSERT stops the test before it is used.
    const SplineMesh* gutter = nullptr;
    for (auto* mesh : track.pieces[0]->GetComponentsInChildren<SplineMesh>(true))
        if (mesh->channelCount() == 2) gutter = mesh;
    ASSERT_NE(gutter, nullptr);
    // A different scale on the second channel would make the texture change size between take-off
    // and landing.
    EXPECT_EQ(gutter->channels[1]._bigUvScale, gutter->channels[0]._bigUvScale);
    EXPECT_TRUE(gutter->channels[1]._applyUvBigScale);
}

}  // namespace
