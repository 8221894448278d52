#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/track/TrackLevels.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Camera.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

struct LevelCase {
    BrontixMode mode;
    int index;
};

std::vector<LevelCase> EveryLevel() {
    std::vector<LevelCase> all;
    for (BrontixMode mode : {BrontixMode::Track, BrontixMode::Ramp})
        for (int i = 0; i < static_cast<int>(content::TrackLevelDescriptions(mode).size()); ++i) all.push_back({mode, i});
    return all;
}

class TrackPlay : public ::testing::Test {
protected:
    void TearDown() override {
        TrackGamePlay::autoplay = false;
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackGamePlay::trackLevelIndex = TrackGamePlay::rampLevelIndex = 0;
        TrackLevelGlobalEvent::ResetStatics();
    }
    // Frame n at n/60 s exactly, as the program's headless clock ticks: a summed 1/60 drifts off the
    // fixed-step boundaries and the run would no longer be the one the program plays.
    void Frame() {
        rt.clock().Set(static_cast<double>(++frame_) / 60.0);
        rt.runtime().Frame();
    }
    test::Runtime rt;
    long frame_ = 0;
};

class TrackLevelPlay : public TrackPlay, public ::testing::WithParamInterface<LevelCase> {};

// The automated player of every level: it chooses a character, walks to a car, gets in and drives
// the path at full gas to the finish; the win comes once, and in Track mode the rivals race too.
TEST_P(TrackLevelPlay, AutomatedPlayerReachesTheFinish) {
    const LevelCase c = GetParam();
    content::RegisterScenes();
    content::Install();
    TrackGamePlay::autoplay = true;
    TrackGamePlay::gameMode = c.mode;
    (c.mode == BrontixMode::Track ? TrackGamePlay::trackLevelIndex : TrackGamePlay::rampLevelIndex) = c.index;
    int wins = 0;
    auto token = TrackLevelGlobalEvent::OnWin.Add([&wins] { ++wins; });
    rt.runtime().LoadScene("Track");
    Frame();
    auto* gp = FindFirstObjectOfType<TrackGamePlay>();
    ASSERT_NE(gp, nullptr);
    std::vector<Vector3> starts;
    for (auto& car : gp->carControllers) starts.push_back(car ? car->transform().position() : Vector3(0.f));

    // The chase camera stays behind the car it follows; only walls (loops, tubes) may pull it in for
    // moments, never the car itself or the level's volumes for the rest of the drive.
    int driven = 0, closeFrames = 0;
    while (!TrackGamePlay::finished && frame_ < 180 * 60) {
        Frame();
        KVD_CarController* car = gp->currentCarController.Get();
        Camera* camera = Camera::main();
        if (!car || !car->canControl || !camera || ++driven < 180) continue;
        closeFrames += Vec3::Distance(camera->transform().position(), car->transform().position()) < 2.5f;
    }
    const bool done = TrackGamePlay::finished;
    for (int i = 0; i < 60; ++i) Frame();
    TrackLevelGlobalEvent::OnWin.Remove(token);
    ASSERT_TRUE(done) << "level " << c.index + 1 << " not finished";
    EXPECT_EQ(wins, 1);
    ASSERT_NE(gp->currentCarController.Get(), nullptr);
    EXPECT_FALSE(gp->currentCarController->isAI);
    int racing = 0;
    for (size_t slot = 0; slot < gp->carControllers.size(); ++slot) {
        auto* car = gp->carControllers[slot].Get();
        if (!car || car == gp->currentCarController.Get()) continue;
        racing += car->isAI && Vec3::Distance(car->transform().position(), starts[slot]) > 50;
    }
    EXPECT_LT(closeFrames * 10, driven) << closeFrames << " of " << driven << " frames with the camera in the car";
    if (c.mode == BrontixMode::Track) EXPECT_GE(racing, 3);
    else EXPECT_EQ(racing, 0);
}

// Without the automated player the level opens with its fly-through, which ends facing the first
// character, ready for the choice.
TEST_F(TrackPlay, TheIntroEndsAtTheFirstCharactersSelectView) {
    content::RegisterScenes();
    content::Install();
    rt.runtime().LoadScene("Track");
    Frame();
    auto* gp = FindFirstObjectOfType<TrackGamePlay>();
    ASSERT_NE(gp, nullptr);
    ASSERT_EQ(gp->characters.size(), 4u);
    Vector3 position;
    Quaternion rotation;
    gp->GetCameraTransformationSelectCharacter(0, position, rotation);
    auto atSelectView = [&] {
        auto* camera = Camera::main();
        return camera && Vec3::Distance(camera->transform().position(), position) < 0.01f;
    };
    for (int i = 0; i < 60 * 60 && !atSelectView(); ++i) Frame();
    EXPECT_TRUE(atSelectView());
    EXPECT_EQ(gp->phase, TrackGamePlay::Phase::Choosing);
    for (auto& c : gp->characters) EXPECT_TRUE(c->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackLevelPlay, ::testing::ValuesIn(EveryLevel()), [](const auto& info) {
    return std::string(info.param.mode == BrontixMode::Ramp ? "Ramp" : "Track") + std::to_string(info.param.index + 1);
});

}  // namespace
