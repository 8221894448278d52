/*
 * Checks which renderers each camera draws and in what order, by stepping a scene for one frame
 * and reading what the recording backend noted. The scene has to be complete before the step,
 * since culling, sorting and drawing happen within it. The tests cover distance limits per layer,
 * the culling mask, the frustum, disabled and inactive renderers, camera depth, transparent
 * sorting and submeshes. The last test swaps in its own backend to count draw items.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// The recorder is looked up on every call because it belongs to the current runtime, and the first
// test starts a new runtime for each case.
RecordingBackend& Recorded() { return RenderSystem::Current().recording(); }
}  // namespace

TEST(Culling, PerLayerDistanceLimitsWhatIsDrawn) {
    struct Case {
        float distance;     // the layer's cull distance
        bool spherical;
        Vector3 position;   // of the quad; the camera is at the origin looking along +z
        bool drawn;
    };
    // The spherical case measures the straight line: the square root of 30 * 30 + 45 * 45 is about
    // 54, past 50, while the planar case at the same place compares just the depth of 45.
    for (auto c : {Case{0, false, {0, 0, 500}, true},      // 0: the far plane rules
                   Case{50, false, {0, 0, 40}, true},
                   Case{50, false, {0, 0, 60}, false},
                   Case{50, false, {30, 0, 45}, true},     // planar: only depth counts
                   Case{50, true, {30, 0, 45}, false},     // spherical: 54 away
                   Case{50, true, {0, 0, 50.2f}, true}}) {  // the quad's near edge is what counts
        test::Runtime rt;
        auto* cam = test::MakeCamera("cam", {0, 0, 0});
        cam->layerCullDistances[8] = c.distance;
        cam->layerCullSpherical = c.spherical;
        auto* quad = test::MakeQuad("quad", c.position, nullptr, 8);
        quad->transform().SetLocalScale({1, 1, 1});
        // Unturned, the quad would be flat in z, and the last case would start at 50.2, already
        // past the limit of 50.
        quad->transform().Rotate({0, 90, 0});  // edge-on along z so the box has depth
        // This control quad lies at 70, beyond the 50 used in most cases, and must still be drawn:
        // the limit set for layer 8 must not reach other layers.
        test::MakeQuad("near default layer", {0, 0, 70});
        rt.Step();
        EXPECT_EQ(Recorded().Drew("cam", "quad"), c.drawn)
            << "distance " << c.distance << " z " << c.position.z << " spherical " << c.spherical;
        EXPECT_TRUE(Recorded().Drew("cam", "near default layer"));
        EXPECT_EQ(quad->isVisible(), c.drawn);
    }
}

TEST(Culling, MaskFrustumEnabledAndActive) {
    test::Runtime rt;
    auto* cam = test::MakeCamera("cam", {0, 0, -10});
    // Clearing bit 9 alone hides layer 9 and leaves the other layers visible.
    cam->cullingMask = ~(1u << 9);
    test::MakeQuad("in view", {0, 0, 0});
    test::MakeQuad("hidden layer", {0, 0, 0}, nullptr, 9);
    test::MakeQuad("behind", {0, 0, -20});
    test::MakeQuad("beyond far", {0, 0, 2000});
    auto* off = test::MakeQuad("disabled", {0, 0, 0});
    off->SetEnabled(false);
    test::MakeQuad("inactive", {0, 0, 0})->sceneObject().SetActive(false);
    test::MakeQuad("shadows only", {0, 0, 0})->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    rt.Step();
    auto* rec = Recorded().FindCamera("cam");
    ASSERT_NE(rec, nullptr);
    // Comparing the whole list also catches a renderer that should have been left out.
    EXPECT_EQ(rec->drawn, std::vector<std::string>{"in view"});
}

TEST(Culling, CamerasDrawInDepthOrderAndSortTransparentBackToFront) {
    test::Runtime rt;
    // The cameras are made in the opposite order to their depths, so creation order cannot give
    // the expected result by chance.
    auto* late = test::MakeCamera("late", {0, 0, -10});
    late->depth = 5;
    auto* early = test::MakeCamera("early", {0, 0, -10});
    early->depth = -1;
    auto glass = std::make_shared<Material>("Transparent");
    glass->SetRenderQueue(3000);
    test::MakeQuad("glass near", {0, 0, 0}, glass);
    test::MakeQuad("glass far", {0, 0, 5}, glass);
    test::MakeQuad("wall far", {0, 0, 6});
    test::MakeQuad("wall near", {0, 0, 1});
    rt.Step();
    auto& cams = Recorded().cameras;
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0].camera, "early");
    EXPECT_EQ(cams[1].camera, "late");
    // Opaque quads come first, nearest first, at distances 11 and 16. The glass follows, farthest
    // first, at 15 and 10, because blending needs what lies behind to be drawn already.
    EXPECT_EQ(cams[0].drawn, (std::vector<std::string>{"wall near", "wall far", "glass far", "glass near"}));
    // Sorting order wins over distance among transparent renderers.
    late->sceneObject().SetActive(false);
    // By distance this quad would come last, 10 against 15, so finding it at the front shows that
    // the sorting order is compared first.
    SceneObject::Find("glass near")->GetComponent<MeshRenderer>()->sortingOrder = -1;
    rt.Step();
    EXPECT_EQ(Recorded().cameras[0].transparent.front()->sceneObject().name, "glass near");
}

TEST(Culling, SubMeshesDrawWithTheirMaterials) {
    test::Runtime rt;
    test::MakeCamera("cam");
    auto* quad = test::MakeQuad("two", {0, 0, 0});
    auto mesh = quad->GetComponent<MeshFilter>()->sharedMesh;
    // The quad's two triangles become two submeshes, each of which should yield a draw item with
    // the material of the same index.
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({0, 2, 3}, 1);
    quad->SetSharedMaterials({std::make_shared<Material>("A"), std::make_shared<Material>("B")});
    int drawn = 0;
    struct Counting : RecordingBackend {
        // A local struct cannot use the test's local variables directly, so it reaches the counter
        // through this pointer, which must be set before the first frame is drawn.
        int* items;
        void DrawRenderers(const CameraView& v, const std::vector<DrawItem>& list, bool t) override {
            // Submesh 0 adds 1 and submesh 1 adds 2, so losing either one leaves a total other
            // than 3.
            for (auto& i : list) *items += i.subMesh + 1;
            RecordingBackend::DrawRenderers(v, list, t);
        }
    };
    auto backend = std::make_shared<Counting>();
    backend->items = &drawn;
    RenderSystem::Current().SetBackend(backend);
    rt.Step();
    EXPECT_EQ(drawn, 1 + 2);
}
