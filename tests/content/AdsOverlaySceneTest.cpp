/*
 * Loads the two ad overlay scenes, each in a fresh runtime, and checks through the UI draw list
 * that the expected canvas is drawn. It also checks that the main-thread dispatcher exists before
 * and after the scene loads.
 */
#include <gtest/gtest.h>

#include "content/Content.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UIDrawList.hpp"
#include "game/ads/AdsOverlay.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A canvas counts only if it has something to draw; one that exists but is empty gives false.
bool Draws(const std::string& canvasName) {
    for (auto& canvas : BuildUIDrawList())
        if (canvas.canvas && canvas.canvas->sceneObject().name == canvasName && !canvas.items.empty()) return true;
    return false;
}

// The dispatcher is there before the first scene and stays; the overlays draw above the game.
TEST(AdsOverlayScenes, DispatcherFirstThenShieldAndToastDraw) {
    content::RegisterScenes();
    for (const char* scene : {"AdsShield", "AdsToast"}) {
        SCOPED_TRACE(scene);
        // Pending work and controller statics outlive a runtime, so they are cleared before each
        // scene; otherwise the first pass could affect the second.
        Mediora::MainThreadDispatcher::DropPending();
        Mediora::MDRController::ResetStatics();
        test::Runtime rt;
        content::Install();
        // Asked before any scene is loaded, so the dispatcher has to come from the install step.
        ASSERT_NE(Mediora::MainThreadDispatcher::instance(), nullptr);
        rt.runtime().LoadScene(scene);
        rt.Steps(3);
        EXPECT_NE(Mediora::MainThreadDispatcher::instance(), nullptr);
        if (std::string(scene) == "AdsShield") {
            EXPECT_TRUE(Draws("LoadingAdsShield"));
        } else {
            EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "Ads Is Not Ready");
            EXPECT_TRUE(Draws(Mediora::MedioraToast::kObjectName));
            EXPECT_FALSE(Draws("LoadingAdsShield"));
        }
    }
    Mediora::MDRController::ResetStatics();
}

}  // namespace
