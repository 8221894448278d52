/*
 * Draws small scenes with a real OpenGL context into an offscreen framebuffer and compares pixels
 * read back with colours worked out by hand. The context and renderer are shared by the suite,
 * while each test builds a new runtime and framebuffer, installs the renderer as the backend, sets
 * up cameras and objects, steps a frame and samples points. Where no context can be made, the
 * tests skip or fail depending on an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/gl/HiddenContext.hpp"
#include "engine/backend/gl/OffscreenFramebuffer.hpp"
#include "engine/backend/gl/Renderer.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

constexpr int kW = 64, kH = 48;

// One context and renderer for the whole suite; every test gets a fresh runtime drawing through it
// into an offscreen framebuffer.
class GlRenderer : public ::testing::Test {
protected:
    // A null renderer is the sign that drawing is impossible, whether the context could not be
    // made or Init failed. SetUp tests just that pointer.
    static void SetUpTestSuite() {
        context = new gl::HiddenContext();
        if (!context->ok()) return;
        renderer = std::make_shared<gl::Renderer>();
        if (!renderer->Init()) renderer.reset();
    }
    static void TearDownTestSuite() {
        // The renderer must release its GL objects while the context still exists, so the context
        // is deleted last.
        if (renderer) renderer->Shutdown();
        renderer.reset();
        delete context;
        context = nullptr;
    }
    void SetUp() override {
        // Both FAIL and GTEST_SKIP return from SetUp, so nothing below runs without a renderer and
        // the runtime pointer stays null.
        if (!renderer) {
            // scripts/test provides a virtual display: there a missing context is a fault, elsewhere a skip.
            if (std::getenv("BRONTIX_REQUIRE_GL")) FAIL() << "no OpenGL 3.3 context: " << context->error();
            GTEST_SKIP() << "no OpenGL 3.3 context: " << context->error();
        }
        ASSERT_TRUE(screen.Create(kW, kH));
        rt = std::make_unique<test::Runtime>();
        // The framebuffer must exist before its id is handed over, and the runtime before the
        // render system is asked for, since that belongs to the current runtime.
        renderer->SetFramebuffer(screen.id(), kW, kH);
        RenderSystem::Current().SetBackend(renderer);
    }
    void TearDown() override {
        // The runtime goes first, while the framebuffer it draws into still exists.
        rt.reset();
        screen.Destroy();
    }

    // The camera sits 2 units in front of the origin and looks along +z, so a quad at the origin
    // covers the centre of the picture and leaves the corners to the background.
    Camera* MakeCamera(Color background = Color::blue) {
        auto* cam = test::MakeCamera("cam", {0, 0, -2});
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    static std::shared_ptr<Material> Unlit(Color c) {
        auto m = std::make_shared<Material>("Unlit/Color");
        m->SetColor(c);
        return m;
    }
    Color32 Pixel(int x, int y) { return renderer->ReadPixels(x, y, 1, 1)[0]; }
    Color32 Centre() { return Pixel(kW / 2, kH / 2); }
    // Alpha is not compared. The tolerance takes up rounding in the 8-bit channels.
    static bool Near(Color32 a, Color32 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    static inline gl::HiddenContext* context = nullptr;
    static inline std::shared_ptr<gl::Renderer> renderer;
    gl::OffscreenFramebuffer screen;
    std::unique_ptr<test::Runtime> rt;
};

std::string Str(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

}  // namespace

TEST_F(GlRenderer, ClearsAndDrawsMeshesWithTheirMaterials) {
    MakeCamera();
    test::MakeQuad("red", {0, 0, 0}, Unlit(Color::red));
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(255, 0, 0, 255))) << Str(Centre());
    EXPECT_TRUE(Near(Pixel(0, 0), Color32(0, 0, 255, 255))) << Str(Pixel(0, 0));
}

TEST_F(GlRenderer, PropertyBlocksOverrideMaterialValues) {
    MakeCamera();
    auto shared = Unlit(Color::red);
    auto* quad = test::MakeQuad("quad", {0, 0, 0}, shared);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::green);
    quad->SetPropertyBlock(block);
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(0, 255, 0, 255))) << Str(Centre());
    // The block belongs to the one renderer; the material it shares is left as it was.
    EXPECT_EQ(shared->color(), Color::red);
}

TEST_F(GlRenderer, TexturesTileAndTwoColourMasksBlend) {
    MakeCamera();
    auto tex = std::make_shared<Texture2D>(2, 1, TextureFormat::RGBA32, false);
    // Point filtering keeps a hard edge between the two texels, so samples are pure black or white
    // rather than a blend.
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, Color::black);
    tex->SetPixel(1, 0, Color::white);
    tex->Apply();
    auto m = Unlit(Color::white);
    m->SetMainTexture(tex);
    auto* quad = test::MakeQuad("quad", {0, 0, 0}, m);
    quad->transform().SetLocalScale({4, 4, 1});  // fills the view
    rt->Step();
    // Across the screen: black then white.
    EXPECT_TRUE(Near(Pixel(kW / 4, kH / 2), Color32(0, 0, 0, 255))) << Str(Pixel(kW / 4, kH / 2));
    EXPECT_TRUE(Near(Pixel(3 * kW / 4, kH / 2), Color32(255, 255, 255, 255)));
    // Tiled twice: black, white, black, white.
    m->SetVector("_MainTex_ST", {2, 1, 0, 0});
    rt->Step();
    Camera* cam = Camera::main();
    // Goes through the camera's projection, so the samples stay on a chosen world position
    // whatever the view's scale.
    auto at = [&](float worldX) {
        Vector3 s = cam->WorldToScreenPoint({worldX, 0, 0});
        return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(at(-1.5f), Color32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(at(-0.5f), Color32(255, 255, 255, 255)));
    EXPECT_TRUE(Near(at(0.5f), Color32(0, 0, 0, 255)));
    // Two colours chosen by the texture: black picks _ColorA, white _ColorB.
    MaterialPropertyBlock block;
    block.SetColor("_ColorA", Color::red);
    block.SetColor("_ColorB", Color::green);
    // The tiling set on the material still holds, so the black strip at -1.5 turns red and the
    // white one at -0.5 green.
    quad->SetPropertyBlock(block);
    rt->Step();
    EXPECT_TRUE(Near(at(-1.5f), Color32(255, 0, 0, 255))) << Str(at(-1.5f));
    EXPECT_TRUE(Near(at(-0.5f), Color32(0, 255, 0, 255))) << Str(at(-0.5f));
}

TEST_F(GlRenderer, DirectionalLightAmbientAndFog) {
    MakeCamera(Color::black);
    RenderSettings::Current().ambientMode = AmbientMode::Flat;
    RenderSettings::Current().ambientSkyColor = Color(0.2f, 0.2f, 0.2f, 1);
    auto lit = std::make_shared<Material>("Standard");
    test::MakeQuad("quad", {0, 0, 0}, lit);
    rt->Step();
    Color32 ambientOnly = Centre();
    // With no light in the scene just the ambient term is left: 0.2 * 255 = 51.
    EXPECT_TRUE(Near(ambientOnly, Color32(51, 51, 51, 255), 4)) << Str(ambientOnly);
    auto* sun = SceneObject::Create("sun")->AddComponent<Light>();
    sun->transform().SetForward({0, 0, 1});  // shining onto the quad's front
    sun->intensity = 0.5f;
    rt->Step();
    // The light meets the surface head-on, so its full intensity adds to the ambient: (0.2 + 0.5)
    // * 255 = 178.5.
    EXPECT_TRUE(Near(Centre(), Color32(179, 179, 179, 255), 4)) << Str(Centre());
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogMode = FogMode::Linear;
    RenderSettings::Current().fogColor = Color::red;
    RenderSettings::Current().fogStartDistance = 0;
    RenderSettings::Current().fogEndDistance = 1;  // the quad is 2 away: all fog
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(255, 0, 0, 255))) << Str(Centre());
}

TEST_F(GlRenderer, TransparentMaterialsBlendOverWhatIsBehind) {
    MakeCamera(Color::blue);
    auto glass = std::make_shared<Material>("Unlit/Transparent");
    glass->SetColor(Color(1, 0, 0, 0.5f));
    test::MakeQuad("glass", {0, 0, 0}, glass);
    rt->Step();
    // Half red over blue leaves half of each: 0.5 * 255 = 127.5, which may round either way.
    EXPECT_TRUE(Near(Centre(), Color32(128, 0, 127, 255), 3)) << Str(Centre());
}

// Back faces are culled, and a mirrored mesh keeps its outside out. The quad faces the camera; mirrored
// across its own plane (z), its front faces away, as a mirrored part's would.
TEST_F(GlRenderer, MirroredMeshesKeepTheirFrontFaces) {
    MakeCamera(Color::blue);
    auto* quad = test::MakeQuad("quad", {0, 0, 0}, Unlit(Color::red));
    struct Case {
        Vector3 scale;
        Vector3 euler;
        bool seen;
    };
    // Mirroring in x or y reverses the winding of the triangles but not the side the quad faces,
    // so it must stay visible. A negative z scale or a half turn faces it away, and both together
    // bring it back. The renderer therefore has to take the sign of the scale into account when
    // culling.
    for (Case c : {Case{{1, 1, 1}, {0, 0, 0}, true}, Case{{-1, 1, 1}, {0, 0, 0}, true},
                   Case{{1, -2, 1}, {0, 0, 0}, true}, Case{{-1, -1, -1}, {0, 0, 0}, false},
                   Case{{1, 1, -1}, {0, 0, 0}, false}, Case{{1, 1, 1}, {0, 180, 0}, false},
                   Case{{-1, 1, 1}, {0, 180, 0}, false}, Case{{1, 1, -1}, {0, 180, 0}, true}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << "," << c.scale.y << "," << c.scale.z
                                        << " turned " << c.euler.y);
        quad->transform().SetLocalScale(c.scale);
        quad->transform().SetRotation(Quat::Euler(c.euler));
        rt->Step();
        EXPECT_TRUE(Near(Centre(), c.seen ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 255))) << Str(Centre());
    }
}

TEST_F(GlRenderer, CullingMaskAndLayerDistancesHideRenderers) {
    auto* cam = MakeCamera();
    // Drawn on layer 3, 32 units from the camera and large enough to fill the centre.
    test::MakeQuad("far", {0, 0, 30}, Unlit(Color::green), 3)->transform().SetLocalScale({40, 40, 1});
    test::MakeQuad("hidden", {0, 0, 0}, Unlit(Color::red), 4);
    // The red quad on layer 4 stands in front of the green one, so green in the centre proves that
    // the mask took red out.
    cam->cullingMask = ~(1u << 4);
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(0, 255, 0, 255))) << Str(Centre());
    // The limit applies to layer 3 alone. At 32 units the green quad lies beyond 20 and
    // disappears, leaving the background.
    cam->layerCullDistances[3] = 20;
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(0, 0, 255, 255))) << Str(Centre());
}

TEST_F(GlRenderer, CamerasDrawInDepthOrderIntoTheirTargets) {
    auto* back = MakeCamera(Color::red);
    auto* front = test::MakeCamera("overlay", {0, 0, -2});
    // The higher depth draws later. As it clears depth but not colour, the red of the first camera
    // survives wherever the overlay draws nothing, such as the corner.
    front->depth = 1;
    front->clearFlags = CameraClearFlags::Depth;
    front->cullingMask = 1u << 5;
    test::MakeQuad("ui", {0, 0, 0}, Unlit(Color::green), 5);
    auto target = std::make_shared<RenderTexture>(16, 16, 24);
    auto* mirror = test::MakeCamera("mirror", {0, 0, -2});
    mirror->targetTexture = target;
    mirror->clearFlags = CameraClearFlags::SolidColor;
    mirror->backgroundColor = Color::yellow;
    // An empty mask draws no objects, so the texture holds just the clear colour. None of that
    // yellow may reach the screen.
    mirror->cullingMask = 0;
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(0, 255, 0, 255))) << Str(Centre());
    EXPECT_TRUE(Near(Pixel(0, 0), Color32(255, 0, 0, 255)));
    auto px = renderer->ReadPixels(target.get(), 8, 8, 1, 1)[0];
    EXPECT_TRUE(Near(px, Color32(255, 235, 4, 255))) << Str(px);
    (void)back;
}

TEST_F(GlRenderer, SkyGradientBehindTheScene) {
    auto* cam = MakeCamera(Color::black);
    cam->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>("Skybox/Gradient");
    sky->SetColor("_SkyColor", Color::blue);
    sky->SetColor("_HorizonColor", Color::white);
    sky->SetColor("_GroundColor", Color::green);
    RenderSettings::Current().skybox = sky;
    cam->transform().SetRotation(Quat::Euler(-60, 0, 0));  // looking up
    rt->Step();
    Color32 up = Centre();
    // The sky blends between its colours with the view's height, so the test compares channels
    // instead of exact values. White raises all three alike, and blue exceeding red shows the sky
    // colour's part.
    EXPECT_GT(up.b, up.r) << Str(up);
    cam->transform().SetRotation(Quat::Euler(60, 0, 0));  // looking down
    rt->Step();
    Color32 down = Centre();
    EXPECT_GT(down.g, down.r) << Str(down);
    EXPECT_GT(down.g, down.b) << Str(down);
}

TEST_F(GlRenderer, ImagePassesRunTheirShaders) {
    // The effect sits on the camera's object as a component and is handed the finished picture and
    // the place to write its result.
    struct Gray : Behaviour, ImageEffect {
        std::shared_ptr<Material> material = std::make_shared<Material>("Hidden/GrayScale");
        void OnRenderImage(const std::shared_ptr<RenderTexture>& s, const std::shared_ptr<RenderTexture>& d) override {
            Graphics::Blit(s, d, material, 0);
        }
    };
    auto* cam = MakeCamera(Color::red);
    auto* gray = cam->sceneObject().AddComponent<Gray>();
    rt->Step();
    Color32 c = Centre();
    // Red has a weight of about 0.3 in the brightness, and 0.3 * 255 is about 76. All three
    // channels get the same grey value, hence the exact comparisons.
    EXPECT_NEAR(c.r, 76, 3) << Str(c);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    // At zero blending the pass gives back the original colour.
    gray->material->SetFloat("_GrayScaleBlending", 0.f);
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(255, 0, 0, 255))) << Str(Centre());

    // Tint multiplies; bloom composite adds the blurred image.
    auto src = std::make_shared<RenderTexture>(8, 8);
    auto dst = std::make_shared<RenderTexture>(8, 8);
    // Makes this texture the target of the clear, filling it with mid grey. These passes run
    // directly, without a frame step.
    RenderTexture::SetActive(src);
    GL::Clear(true, true, Color(0.5f, 0.5f, 0.5f, 1));
    auto tint = std::make_shared<Material>("Hidden/Tint");
    tint->SetColor(Color(1, 0, 0, 1));
    Graphics::Blit(src, dst, tint, 0);
    auto t = renderer->ReadPixels(dst.get(), 4, 4, 1, 1)[0];
    // 0.5 * 1 stays at 128 in red, while green and blue are multiplied by 0.
    EXPECT_TRUE(Near(t, Color32(128, 0, 0, 255))) << Str(t);
    auto bloom = std::make_shared<Material>("Hidden/Bloom");
    bloom->SetTexture("_BloomTex", src);
    bloom->SetFloat("_BloomIntensity", 1.f);
    // The same grey serves as the picture and as the blurred image: 0.5 + 1 * 0.5 reaches full
    // white.
    Graphics::Blit(src, dst, bloom, 4);
    auto b = renderer->ReadPixels(dst.get(), 4, 4, 1, 1)[0];
    EXPECT_TRUE(Near(b, Color32(255, 255, 255, 255))) << Str(b);
}

TEST_F(GlRenderer, ParticlesAndSkinnedMeshesAreDrawn) {
    MakeCamera(Color::black);
    auto* ps = SceneObject::Create("sparks")->AddComponent<ParticleSystem>();
    // With no speed, no shape and no automatic emission, the single particle emitted by hand stays
    // at the origin, where the centre pixel sees it.
    ps->main.startSpeed = 0.f;
    ps->main.startSize = 1.f;
    ps->shape.enabled = false;
    ps->emission.enabled = false;
    ps->Emit(1);
    ps->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(Unlit(Color::white));
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(255, 255, 255, 255))) << Str(Centre());
    // The particle would otherwise still cover the centre that the skinned mesh is tested on.
    ps->Clear();

    auto* root = SceneObject::Create("body");
    auto* bone = SceneObject::Create("bone", &root->transform());
    auto mesh = test::QuadMesh();
    // One weight for each of the quad's four vertices, left at the defaults; with a single bone
    // the whole quad follows it.
    mesh->SetBoneWeights(std::vector<BoneWeight>(4));
    // Taken while the bone is still in its rest position. The mesh moves by the difference between
    // this pose and the current one, so taking it after the bone has moved would cancel the shift
    // of 5 tested below.
    mesh->SetBindposes({bone->transform().worldToLocalMatrix()});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->bones = {Ref<Transform>(&bone->transform())};
    skin->SetSharedMaterial(Unlit(Color::green));
    bone->transform().SetLocalPosition({5, 0, 0});  // posed out of the view
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(0, 0, 0, 255))) << Str(Centre());
    bone->transform().SetLocalPosition({0, 0, 0});
    rt->Step();
    EXPECT_TRUE(Near(Centre(), Color32(0, 255, 0, 255))) << Str(Centre());
}

TEST_F(GlRenderer, ScreenshotsReadTheFramebuffer) {
    MakeCamera(Color::green);
    auto path = rt->dataDir() / "shot.png";
    // The request comes before the step and the file is looked for after it, once a frame has been
    // drawn.
    RenderSystem::Current().CaptureScreenshot(path);
    rt->Step();
    ASSERT_TRUE(std::filesystem::exists(path));
    // DrawFrame renders now, outside the frame loop, through the renderer even when not installed.
    RenderSystem::Current().SetBackend(nullptr);
    // The last frame was green, so red in the centre proves that DrawFrame rendered anew and did
    // not leave the old picture.
    Camera::main()->backgroundColor = Color::red;
    renderer->DrawFrame(kW, kH);
    EXPECT_TRUE(Near(Centre(), Color32(255, 0, 0, 255))) << Str(Centre());
    // Drawing this way must not leave the renderer installed behind the caller's back.
    EXPECT_EQ(RenderSystem::Current().installedBackend(), nullptr);
}
