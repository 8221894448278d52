/*
 * Steps a small scene and reads the renderer's recording to prove that the images-only policy
 * leaves frames undrawn until a screenshot is asked for, and that one request buys one drawn
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

// A run nobody watches draws only in the frames that take an image; by default every frame draws.
TEST(DrawPolicy, DrawsOnlyForImagesWhenAsked) {
    test::Runtime rt;
    test::MakeCamera("Main Camera");
    test::MakeQuad("Quad", {0, 0, 0});
    auto& render = RenderSystem::Current();
    rt.Step(1.0 / 60);
    EXPECT_TRUE(render.recording().Drew("Main Camera", "Quad"));

    render.SetDrawPolicy(RenderSystem::DrawPolicy::OnlyForImages);
    // Read after the policy change, so equality below means that the three idle steps did not even
    // begin a frame.
    int begun = render.recording().framesBegun;
    rt.Steps(3, 1.0 / 60);
    EXPECT_TRUE(render.recording().cameras.empty());
    EXPECT_EQ(render.recording().framesBegun, begun);

    ScreenCapture::CaptureScreenshot((rt.dataDir() / "shot.png").string());
    rt.Step(1.0 / 60);
    EXPECT_TRUE(render.recording().Drew("Main Camera", "Quad"));
    EXPECT_TRUE(std::filesystem::exists(rt.dataDir() / "shot.png"));
    rt.Step(1.0 / 60);
    EXPECT_TRUE(render.recording().cameras.empty());
}
