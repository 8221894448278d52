#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "content/track/TrackLevels.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "game/modes/stunts/SpinningController.hpp"
#include "game/modes/stunts/SpinningDropPlane.hpp"
#include "game/modes/stunts/SpinningTrigger.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TrackSceneRun.hpp"

using namespace eng;

namespace {

std::vector<int> SpinLevels() {
    std::vector<int> levels;
    const auto& list = content::TrackLevelDescriptions(BrontixMode::Track);
    for (size_t i = 0; i < list.size(); ++i)
        for (const auto& t : list[i].triggers)
            if (t.kind == content::LevelTriggerKind::Spin) {
                levels.push_back(static_cast<int>(i));
                break;
            }
    return levels;
}

// Between them the Track levels have a flip, a flat spin and a barrel roll, one landing on the
// surface's own normal.
TEST(SpinJumps, TheLevelsHaveEveryKind) {
    std::vector<content::LevelSpinAxis> axes;
    bool against = false;
    for (int i : SpinLevels())
        for (const auto& t : content::TrackLevelDescriptions(BrontixMode::Track)[size_t(i)].triggers)
            if (t.kind == content::LevelTriggerKind::Spin) {
                axes.push_back(t.axis);
                against |= t.againstCollider;
            }
    for (auto axis : {content::LevelSpinAxis::Pitch, content::LevelSpinAxis::Yaw, content::LevelSpinAxis::Roll})
        EXPECT_NE(std::find(axes.begin(), axes.end(), axis), axes.end());
    EXPECT_TRUE(against);
}

// Each spin jump stands in its level: the settings, the volume on the lip, and a drop plane over the
// landing, on the landing's collider where the level asks for it.
TEST(SpinJumps, EachStandsInItsLevel) {
    for (int i : SpinLevels()) {
        test::Runtime rt;
        const auto& d = content::TrackLevelDescriptions(BrontixMode::Track)[size_t(i)];
        auto* root = Templates::Create("Level");
        ASSERT_NE(content::BuildTrackLevel(BrontixMode::Track, i, *root), nullptr);
        auto triggers = root->GetComponentsInChildren<SpinningTrigger>(true);
        auto planes = root->GetComponentsInChildren<SpinningDropPlane>(true);
        size_t spins = 0, against = 0, onSurface = 0;
        for (const auto& t : d.triggers) {
            spins += t.kind == content::LevelTriggerKind::Spin;
            against += t.kind == content::LevelTriggerKind::Spin && t.againstCollider;
        }
        ASSERT_EQ(triggers.size(), spins) << i;
        ASSERT_EQ(planes.size(), spins) << i;
        for (size_t k = 0; k < spins; ++k) {
            ASSERT_TRUE(triggers[k]->spinningController) << i;
            EXPECT_EQ(triggers[k]->spinningController->dropPlane.Get(), planes[k]) << i;
            onSurface += bool(planes[k]->againstCollider);
        }
        EXPECT_EQ(onSurface, against) << i;
    }
}

class SpinJumpPlay : public ::testing::TestWithParam<int>, protected eng::test::TrackSceneRun {
protected:
    void TearDown() override { ResetTrackStatics(); }
};

// The automated player drives through the spin volume as a person does: the car turns in the air,
// comes down upright (a second after the spin its up is within 25 degrees of the world's) and the
// level finishes.
TEST_P(SpinJumpPlay, TheCarSpinsLandsUprightAndFinishes) {
    content::RegisterScenes();
    content::Install();
    content::TrackAutoPlayer::enabled = true;
    TrackGamePlay::gameMode = BrontixMode::Track;
    TrackGamePlay::trackLevelIndex = GetParam();
    rt.runtime().LoadScene("Track");
    Frame();
    auto* gp = FindFirstObjectOfType<TrackGamePlay>();
    ASSERT_NE(gp, nullptr);
    int spins = 0, uprightChecks = 0;
    bool wasSpinning = false;
    long checkAt = -1;
    while (!content::TrackAutoPlayer::finished && frame_ < 180 * 60) {
        Frame();
        KVD_CarController* car = gp->currentCarController.Get();
        if (!car || !car->canControl) continue;
        if (car->isSpinning && !wasSpinning) ++spins;
        if (!car->isSpinning && wasSpinning) checkAt = frame_ + 60;
        wasSpinning = car->isSpinning;
        if (frame_ == checkAt) {
            ++uprightChecks;
            EXPECT_GT(glm::dot(car->transform().rotation() * Vec3::up, Vec3::up), 0.9f) << "frame " << frame_;
        }
    }
    EXPECT_TRUE(content::TrackAutoPlayer::finished) << "level " << GetParam() + 1;
    EXPECT_GE(spins, 1);
    EXPECT_GE(uprightChecks, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, SpinJumpPlay, ::testing::ValuesIn(SpinLevels()),
                         [](const auto& info) { return "Track" + std::to_string(info.param + 1); });

}  // namespace
