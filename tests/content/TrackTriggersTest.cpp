/*
 * Builds short tracks from piece lists and checks the gates, finishes, fall-out planes, boost pads
 * and stunt volumes placed on them. The steps run in a fixed order: a level root, then BuildTrack
 * under it, then the placing functions, which read the built track. Expected places are measured
 * against the track's own markers and follow points instead of fixed coordinates. Searches for
 * components start at a level's root or at one of its triggers.
 */
#include <gtest/gtest.h>

#include "content/track/TrackBuilder.hpp"
#include "content/track/TrackTriggers.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/modes/triggers/CarBoosterPlantform.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/modes/triggers/CarVolumeTriggerGravityBlend.hpp"
#include "game/modes/triggers/CarVolumeTriggerSteerHelper.hpp"
#include "game/modes/triggers/CarVolumeWin.hpp"
#include "game/modes/triggers/FalloutPlane.hpp"
#include "game/modes/triggers/Flag.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using content::TrackPieceKind;

namespace {

// Two pieces carry a checkpoint flag, and the first test counts on exactly two gates from them.
// Changing the flags here means changing that count and its loop.
content::BuiltTrack Track(Transform& root) {
    content::TrackDescription d;
    d.pieces = {{.kind = TrackPieceKind::Straight, .length = 60, .checkpoint = true},
                {.kind = TrackPieceKind::RampUp, .length = 40, .height = -8, .checkpoint = true},
                {.kind = TrackPieceKind::Finish, .length = 30, .width = 16}};
    return content::BuildTrack(d, &root);
}

// What the managers read from a level: gates in track order on their ground, the win volume two
// levels under its platform, the Ramp finish with its camera point, a fall-out plane under it all.
TEST(TrackTriggers, PlacesALevelsTriggersWhereTheManagersLookForThem) {
    for (BrontixMode mode : {BrontixMode::Track, BrontixMode::Ramp}) {
        test::Runtime rt;
        auto* root = SceneObject::Create("Level");
        content::BuiltTrack track = Track(root->transform());
        content::LevelTriggers t = content::PlaceLevelTriggers(root->transform(), track, mode);

        ASSERT_NE(t.checkPoints, nullptr);
        ASSERT_EQ(t.checkPoints->childCount(), 2);
        // Child position and order must agree, so the gates can be read as children in driving
        // order without sorting.
        for (int k = 0; k < 2; ++k) {
            auto* gate = t.checkPoints->GetChild(k)->GetComponent<CarVolumeCheckPoint>();
            ASSERT_NE(gate, nullptr);
            EXPECT_EQ(gate->order, k);
            EXPECT_NE(gate->raycastCollider.Get(), nullptr) << "gate " << k << " finds its road";
            EXPECT_NE(gate->ringMaterial, nullptr);
            // The gate may stand up to 8 units from its marker, so this proves that it belongs to
            // this checkpoint, not that it sits exactly on it.
            EXPECT_LT(Vec3::Distance(gate->transform().position(), track.checkpoints[size_t(k)].position), 8.f);
        }

        // Just one kind of finish may exist per mode; the other pointer must stay null.
        if (mode == BrontixMode::Track) {
            ASSERT_NE(t.landingPlatform, nullptr);
            EXPECT_EQ(t.completeTrigger, nullptr);
            auto* win = t.landingPlatform->GetComponentInChildren<CarVolumeWin>();
            ASSERT_NE(win, nullptr);
            // The search in children does not tell how deep the volume lies, so the depth is
            // checked apart: its grandparent must be the platform itself.
            EXPECT_EQ(&win->transform().parent()->parent()->sceneObject(), &t.landingPlatform->sceneObject());
            EXPECT_TRUE(win->GetComponent<BoxCollider>()->isTrigger());
            EXPECT_EQ(t.landingPlatform->particleFXs.size(), 2u);
        } else {
            ASSERT_NE(t.completeTrigger, nullptr);
            EXPECT_EQ(t.landingPlatform, nullptr);
            EXPECT_NE(t.completeTrigger->cameraPoint.Get(), nullptr);
        }

        ASSERT_NE(t.falloutGroup, nullptr);
        auto* plane = t.falloutGroup->GetComponentInChildren<FalloutPlane>();
        ASSERT_NE(plane, nullptr);
        // Starts far above the path so that the first point replaces it. If the lowest point were
        // at y = -8, the plane would have to lie below -13.
        float lowest = 1e9f;
        for (const FollowPoint& p : track.followPoints) lowest = std::min(lowest, p.position.y);
        EXPECT_LT(plane->transform().position().y, lowest - 5);
    }
}

TEST(TrackTriggers, SinglePiecesAlongThePath) {
    test::Runtime rt;
    auto* root = SceneObject::Create("Level");
    content::BuiltTrack track = Track(root->transform());
    // 30 falls inside the first Straight of 60, where distance along the path and distance in a
    // direct line agree. A distance far past the end, such as 1e6 below, must give the last follow
    // point.
    const content::TrackMarker at = content::MarkerAlong(track, 30);
    EXPECT_NEAR(Vec3::Distance(at.position, track.start.position), 30, 0.5f);
    EXPECT_NEAR(Vec3::Distance(content::MarkerAlong(track, 1e6f).position, track.followPoints.back().position), 0, 1e-3f);

    auto* pad = content::PlaceBoostPad(root->transform(), at, {.clampSpeed = true});
    EXPECT_TRUE(pad->isClampSpeed);
    ASSERT_NE(pad->audioSource.Get(), nullptr);
    EXPECT_NE(pad->audioSource->clip, nullptr);

    Flag* flag = content::MakeFlag(root->transform());
    EXPECT_FALSE(flag->sceneObject().activeSelf()) << "a flag waits hidden for its car";
    EXPECT_NE(flag->playerName.Get(), nullptr);
}

// From the pieces: a push onto the long first straight (Track mode only), path gravity round the
// loop, the steering helper on the wall.
TEST(TrackTriggers, StuntVolumesFollowThePieces) {
    test::Runtime rt;
    auto* root = SceneObject::Create("Level");
    content::TrackDescription d;
    // The first two Straights join into one run of 120. The curves are there to get no volume of
    // their own: the counts below allow one pad, one gravity volume and one steering helper for
    // the whole track.
    d.pieces = {{.kind = TrackPieceKind::Straight, .length = 40},
                {.kind = TrackPieceKind::Straight, .length = 80},
                {.kind = TrackPieceKind::CurveLeft, .angle = 90, .radius = 45},
                {.kind = TrackPieceKind::CurveRight, .angle = 60, .radius = 80},
                {.kind = TrackPieceKind::Loop, .radius = 12},
                {.kind = TrackPieceKind::WallRide, .length = 60, .angle = 50},
                {.kind = TrackPieceKind::Finish, .length = 30}};
    content::BuiltTrack track = content::BuildTrack(d, &root->transform());
    content::PlaceStuntVolumes(root->transform(), track, d, BrontixMode::Track);

    auto pads = root->GetComponentsInChildren<CarBoosterPlantform>();
    ASSERT_EQ(pads.size(), 1u);
    // 50 from the start is 10 into the second Straight. A direct line serves as the measure
    // because the path has not turned yet.
    EXPECT_NEAR(Vec3::Distance(pads[0]->transform().position(), track.start.position), 50, 1.5f);
    auto gravity = root->GetComponentsInChildren<CarVolumeTriggerGravityBlend>();
    ASSERT_EQ(gravity.size(), 1u);
    EXPECT_TRUE(gravity[0]->active);
    auto steer = root->GetComponentsInChildren<CarVolumeTriggerSteerHelper>();
    ASSERT_EQ(steer.size(), 1u);
    EXPECT_TRUE(steer[0]->active);

    // The second level shares the runtime with the first, whose pad still exists. Searching from
    // this root keeps that pad out of the result.
    auto* ramp = SceneObject::Create("Ramp Level");
    content::BuiltTrack rampTrack = content::BuildTrack(d, &ramp->transform());
    content::PlaceStuntVolumes(ramp->transform(), rampTrack, d, BrontixMode::Ramp);
    EXPECT_TRUE(ramp->GetComponentsInChildren<CarBoosterPlantform>().empty()) << "Ramp jumps get no push";
}

}  // namespace
