/*
 * Builds the levels of both modes from their descriptions and checks them in three ways: as live
 * scenes, as plain piece data, and as templates that get copied. The table of modes drives the
 * first two tests, so a level added to a description list is picked up without touching the test.
 * Wherever scene objects are made, a test runtime is created before them. The difficulty test
 * needs none, because it reads only the descriptions.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/track/TrackLevels.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/modes/LevelIntroCameraPoint.hpp"
#include "game/modes/RampGamePlay.hpp"
#include "game/modes/SpawnPositionPlatform.hpp"
#include "game/modes/SpawnPositionRamp.hpp"
#include "game/modes/StartLanding.hpp"
#include "game/modes/TrackLevel.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;
using content::TrackPieceKind;

// The level count is a floor, not an exact figure: a mode may gain levels freely, but dropping
// below it fails the test.
struct ModeCase {
    BrontixMode mode;
    const char* name;
    size_t atLeast;
};
const ModeCase kModes[] = {{BrontixMode::Track, "Track", 25}, {BrontixMode::Ramp, "Ramp", 6}};

// Every level builds whole: its start layout of the mode's kind with everyone standing on the start
// platform, an intro that ends in a zoom point, its own sky and sun, a finish, fall-out planes, and
// checkpoints on every Track level.
TEST(TrackLevels, EveryLevelBuildsWithItsStartIntroAndFinish) {
    for (const ModeCase& m : kModes) {
        const auto& list = content::TrackLevelDescriptions(m.mode);
        EXPECT_GE(list.size(), m.atLeast) << m.name;
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            // Declared inside the loop, so each level gets a fresh runtime that ends with the
            // pass; no pointer into a level may be kept for the next one.
            test::Runtime rt;
            const std::string what = std::string(m.name) + " " + std::to_string(i + 1);
            TrackLevel* level = content::BuildTrackLevel(m.mode, i, *SceneObject::Create(what));
            // An assertion here ends the whole test, so later levels go unchecked, while a failed
            // expectation lets the loop carry on. The label counts from 1, the index from 0.
            ASSERT_NE(level, nullptr) << what;
            rt.Step();
            EXPECT_GT(level->followPoints.size(), 100u) << what;
            EXPECT_TRUE(level->skyboxMaterial) << what;
            EXPECT_TRUE(level->directionLight) << what;
            EXPECT_TRUE(level->falloutGroup) << what;
            // The two finishes exclude each other: a Track level must have the landing platform
            // and no complete trigger, a Ramp level the reverse.
            EXPECT_EQ(bool(level->landingPlatform), m.mode == BrontixMode::Track) << what;
            EXPECT_EQ(bool(level->completeTrigger), m.mode == BrontixMode::Ramp) << what;
            EXPECT_TRUE(level->centerPoint) << what;
            EXPECT_EQ(level->GetComponent<RampGamePlay>() != nullptr, m.mode == BrontixMode::Ramp) << what;
            if (m.mode == BrontixMode::Track) {
                EXPECT_FALSE(level->GetCheckPoints().empty()) << what;
            }

            StartLanding* start = level->startLanding.Get();
            ASSERT_NE(start, nullptr) << what;
            ASSERT_TRUE(start->mainCollider) << what;
            SpawnPosition* layout = start->spawnPositions.Get();
            ASSERT_NE(layout, nullptr) << what;
            EXPECT_EQ(dynamic_cast<SpawnPositionRamp*>(layout) != nullptr, m.mode == BrontixMode::Ramp) << what;
            std::vector<Vector3> characters, cars;
            std::vector<Quaternion> characterRotations, carRotations;
            layout->GetPoint(characters, characterRotations, cars, carRotations, 6);
            for (const auto& spots : {characters, cars})
                for (const Vector3& p : spots) {
                    RaycastHit hit;
                    // The ray starts 2 above the spot and reaches 5 down, so the platform's
                    // surface must lie between 2 above and 3 below it. Only the start's own
                    // collider is asked, so other ground under the spot does not count.
                    EXPECT_TRUE(start->mainCollider->Raycast(Ray(p + Vector3(0, 2, 0), Vector3(0, -1, 0)), hit, 5))
                        << what << ": (" << p.x << ", " << p.y << ", " << p.z << ") is off the start platform";
                }

            LevelIntro* intro = start->levelIntro.Get();
            ASSERT_NE(intro, nullptr) << what;
            EXPECT_EQ(level->levelIntro.Get(), intro) << what;
            const int children = intro->transform().childCount();
            // The order of the children matters. With five of them, 1 to 3 must be camera points
            // and 4 the zoom point; child 0 is not checked for either component.
            ASSERT_GE(children, 3) << what;
            EXPECT_NE(intro->transform().GetChild(children - 1)->sceneObject().GetComponent<LevelIntroCameraZoomPoint>(),
                      nullptr)
                << what;
            for (int c = 1; c <= children - 2; ++c)
                EXPECT_NE(intro->transform().GetChild(c)->sceneObject().GetComponent<LevelIntroCameraPoint>(), nullptr)
                    << what << " point " << c;
        }
    }
}

// The base score of one piece. A kind not listed falls to the default and adds nothing here, so a
// new stunt needs its own case to count as harder.
int Weight(TrackPieceKind k) {
    switch (k) {
    case TrackPieceKind::RampUp:
    case TrackPieceKind::Tube: return 1;
    case TrackPieceKind::Jump: return 2;
    case TrackPieceKind::Loop:
    case TrackPieceKind::WallRide:
    case TrackPieceKind::Spiral: return 3;
    default: return 0;
    }
}

// Between them the levels use every kind of piece, and within a mode each level asks at least as
// much as the one before (stunts, jump gaps, length).
TEST(TrackLevels, UseEveryPieceAndGetHarder) {
    std::set<TrackPieceKind> used;
    for (const ModeCase& m : kModes) {
        // Starts again for each mode, so the first Ramp level is not measured against the last
        // Track level.
        float previous = 0;
        const auto& list = content::TrackLevelDescriptions(m.mode);
        for (size_t i = 0; i < list.size(); ++i) {
            float score = 0;
            for (const auto& p : list[i].track.pieces) {
                used.insert(p.kind);
                score += float(Weight(p.kind));
                // A jump's gap comes on top of its weight: a gap of 15 gives 2 + 1.5 = 3.5, more
                // than a loop's 3. Length counts far less, as a straight of 200 adds just 1.
                if (p.kind == TrackPieceKind::Jump) score += p.gap / 10;
                if (p.kind == TrackPieceKind::Straight || p.kind == TrackPieceKind::RampUp) score += p.length / 200;
            }
            EXPECT_GE(score, previous) << m.name << " " << i + 1;
            previous = score;
        }
    }
    // Walks the enum by number, so its values must run without holes from 0 and CrowdStand must
    // stay last; a kind placed after it would go unchecked.
    for (int k = 0; k <= static_cast<int>(TrackPieceKind::CrowdStand); ++k)
        EXPECT_TRUE(used.count(static_cast<TrackPieceKind>(k))) << content::TrackPieceKindName(TrackPieceKind(k));
}

}  // namespace

namespace {

// The level lists hold inactive templates; a copy of one refers to its own start, layout and intro,
// never to the template's.
TEST(TrackLevels, ListsHoldTemplatesWhoseCopiesStandAlone) {
    test::Runtime rt;
    TrackDataManager data;
    content::FillTrackLevelLists(data);
    ASSERT_EQ(data.trackLevels.size(), content::TrackLevelDescriptions(BrontixMode::Track).size());
    ASSERT_EQ(data.rampLevels.size(), content::TrackLevelDescriptions(BrontixMode::Ramp).size());
    content::FillTrackLevelLists(data);  // lists already filled stay as they are
    EXPECT_EQ(data.trackLevels.size(), content::TrackLevelDescriptions(BrontixMode::Track).size());
    TrackLevel* source = data.rampLevels[1].Get();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->sceneObject().activeInHierarchy());

    SceneObject* copy = Instantiate(source->sceneObject());
    // The template is inactive, so the copy is switched on explicitly; the closing check that the
    // start's collider is active in the hierarchy depends on it.
    copy->SetActive(true);
    auto* level = copy->GetComponent<TrackLevel>();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->startLanding);
    EXPECT_NE(level->startLanding.Get(), source->startLanding.Get());
    // Comparing roots shows where a reference leads: one still pointing into the template would
    // have the template's root instead of the copy's.
    EXPECT_EQ(&level->startLanding->transform().root(), &copy->transform());
    EXPECT_EQ(&level->startLanding->spawnPositions->transform().root(), &copy->transform());
    // The intro is reachable both from the level and from its start, and both routes must lead to
    // the same object after copying.
    EXPECT_EQ(level->startLanding->levelIntro.Get(), level->levelIntro.Get());
    EXPECT_EQ(&level->levelIntro->transform().root(), &copy->transform());
    EXPECT_EQ(&level->completeTrigger->transform().root(), &copy->transform());
    EXPECT_EQ(level->followPoints.size(), source->followPoints.size());
    EXPECT_TRUE(level->startLanding->mainCollider->sceneObject().activeInHierarchy());
}

}  // namespace
