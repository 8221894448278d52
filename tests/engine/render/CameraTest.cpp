/*
 * Checks how a camera maps points between world, viewport and screen pixels, how it casts rays and
 * reports frustum corners, which camera counts as the main one, and what a copied camera keeps.
 * Each test starts a test::Runtime before it touches the screen or makes a camera. The expected
 * values come from set-ups that can be worked by hand: with a 90 degree view, half the visible
 * height equals the depth. Settings are written straight to the camera's fields and take effect in
 * the next conversion, with no frame stepped in between.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/RenderTexture.hpp"
#include "tests/engine/math/MathExpect.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
void ScreenSize(int w, int h) { Screen::SetSize(w, h); }
}  // namespace

TEST(Camera, WorldScreenAndViewportConversions) {
    test::Runtime rt;
    ScreenSize(800, 600);
    auto* cam = test::MakeCamera("cam", {0, 0, -10});
    cam->fieldOfView = 90.f;
    // With a 90 degree vertical view, a point at depth d and height d sits on the top edge.
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // Half the visible width at depth d is d * aspect, so x = 10 * aspect at depth 10 lies on the
    // right edge. In the last case the point at z 10 is 20 from the camera at z -10, so x = -20 *
    // aspect and y = 20 give the top left corner.
    float aspect = 800.f / 600.f;
    for (auto c : {Case{{0, 0, 0}, {0.5f, 0.5f, 10}}, Case{{0, 10, 0}, {0.5f, 1.f, 10}},
                   Case{{0, -5, 0}, {0.5f, 0.25f, 10}}, Case{{10 * aspect, 0, 0}, {1.f, 0.5f, 10}},
                   Case{{-20 * aspect, 20, 10}, {0.f, 1.f, 20}}}) {
        Vector3 vp = cam->WorldToViewportPoint(c.world);
        EXPECT_TRUE(test::Near(vp, c.viewport, 1e-3f)) << "world " << c.world.x << "," << c.world.y;
        EXPECT_TRUE(test::Near(cam->ViewportToWorldPoint(c.viewport), c.world, 1e-3f));
        Vector3 sp = cam->WorldToScreenPoint(c.world);
        // Screen points are viewport points scaled by the pixel size, while z stays the depth in
        // world units: {0.5, 0.25, 10} becomes {400, 150, 10}.
        EXPECT_TRUE(test::Near(sp, {c.viewport.x * 800, c.viewport.y * 600, c.viewport.z}, 1e-2f));
        EXPECT_TRUE(test::Near(cam->ScreenToWorldPoint(sp), c.world, 1e-2f));
        EXPECT_TRUE(test::Near(cam->ScreenToViewportPoint(sp), c.viewport, 1e-4f));
    }
}

TEST(Camera, ConversionsFollowRotationRectAndTarget) {
    test::Runtime rt;
    ScreenSize(800, 600);
    auto* cam = test::MakeCamera("cam", {0, 0, 0});
    cam->transform().SetRotation(Quat::Euler(0, 90, 0));  // looking along +x
    EXPECT_TRUE(test::Near(cam->WorldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5}));
    // A camera drawing into the right half reports screen x in that half.
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    // The rect starts at pixel 400 and is 400 wide, so its centre is at 400 + 200 = 600.
    EXPECT_TRUE(test::Near(cam->WorldToScreenPoint({5, 0, 0}), {600, 300, 5}, 1e-2f));
    // A target texture replaces the screen size.
    cam->rect = Rect(0, 0, 1, 1);
    // The rect is full again by now, so the new centre {50, 25} and the aspect 100 / 50 = 2 come
    // from the target alone.
    cam->targetTexture = std::make_shared<RenderTexture>(100, 50, 24);
    EXPECT_EQ(cam->pixelWidth(), 100);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    EXPECT_TRUE(test::Near(cam->WorldToScreenPoint({5, 0, 0}), {50, 25, 5}, 1e-3f));
}

TEST(Camera, OrthographicAndRays) {
    test::Runtime rt;
    ScreenSize(400, 400);
    auto* cam = test::MakeCamera("cam", {0, 0, -10});
    cam->orthographic = true;
    cam->orthographicSize = 2;
    // The screen is square, so the view reaches 2 units each way: x = 2 is the right edge, y = -2
    // the bottom, and the depth is 5 - (-10) = 15.
    EXPECT_TRUE(test::Near(cam->WorldToViewportPoint({2, -2, 5}), {1, 0, 15}));
    EXPECT_TRUE(test::Near(cam->ViewportToWorldPoint({0, 1, 3}), {-2, 2, -7}));
    // Orthographic rays are parallel: the corner shifts the origin to {2, 2} and leaves the
    // direction alone.
    Ray ortho = cam->ViewportPointToRay({1, 1, 0});
    EXPECT_TRUE(test::Near(ortho.direction, {0, 0, 1}));
    EXPECT_TRUE(test::Near(ortho.origin, {2, 2, -10 + cam->nearClipPlane}));

    cam->orthographic = false;
    Ray centre = cam->ScreenPointToRay({200, 200, 0});
    EXPECT_TRUE(test::Near(centre.direction, {0, 0, 1}));
    EXPECT_NEAR(centre.origin.z, -10 + cam->nearClipPlane, 1e-4f);
}

TEST(Camera, FrustumCornersRunBottomLeftClockwise) {
    test::Runtime rt;
    ScreenSize(200, 100);
    auto* cam = test::MakeCamera();
    cam->fieldOfView = 90.f;
    // At distance 10 half the height is 10, and the 200 by 100 screen doubles that to a half width
    // of 20.
    auto c = cam->CalculateFrustumCorners(Rect(0, 0, 1, 1), 10.f);
    EXPECT_TRUE(test::Near(c[0], {-20, -10, 10}, 1e-3f));
    EXPECT_TRUE(test::Near(c[1], {-20, 10, 10}, 1e-3f));
    EXPECT_TRUE(test::Near(c[2], {20, 10, 10}, 1e-3f));
    EXPECT_TRUE(test::Near(c[3], {20, -10, 10}, 1e-3f));
}

TEST(Camera, MainIsTheFirstEnabledTaggedCamera) {
    test::Runtime rt;
    EXPECT_EQ(Camera::main(), nullptr);
    // This camera is made first, so it would be picked as main if the tag were ignored.
    auto* other = test::MakeCamera("other");
    other->sceneObject().tag = "Untagged";
    auto* a = test::MakeCamera("a");
    auto* b = test::MakeCamera("b");
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The untagged camera is the one left: the list ignores tags but drops disabled cameras and
    // those on inactive objects.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST(Camera, CopyTakesSettingsNotCommandLists) {
    test::Runtime rt;
    auto* cam = test::MakeCamera();
    cam->fieldOfView = 35;
    cam->layerCullDistances[4] = 12;
    cam->AddCommandBuffer(CameraEvent::AfterSkybox, std::make_shared<CommandBuffer>("x"));
    auto* copy = Instantiate(*cam);
    EXPECT_FLOAT_EQ(copy->fieldOfView, 35);
    EXPECT_FLOAT_EQ(copy->layerCullDistances[4], 12);
    // A command buffer stays with the camera it was added to, so the copy starts with none and the
    // source keeps its own.
    EXPECT_EQ(copy->commandBufferCount(), 0);
    EXPECT_EQ(cam->commandBufferCount(), 1);
}
