/*
 * Runs frames against a recording backend and checks which textures the cameras, image passes,
 * command lists and immediate draws use, in what order and with which pixels. Tests start with
 * their own runtime, build a camera or textures, step a frame where one is needed, then read the
 * backend's lists of cameras, blits and meshes. A null target stands for the screen throughout.
 * The active render texture is shared state that blits, immediate draws and pixel reads depend on,
 * so the tests set it before they rely on it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Graphics.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// Looked up on each call rather than cached, so it follows the render system of the runtime the
// running test has created.
RecordingBackend& Recorded() { return RenderSystem::Current().recording(); }

// An image pass that records what it was given and draws through its material.
struct Effect : Behaviour, ImageEffect {
    // The name given here comes back as the shader name in the blit records.
    std::shared_ptr<Material> material = std::make_shared<Material>("Hidden/Effect");
    // Raw addresses, kept to compare identity; they do not keep the textures alive.
    std::vector<std::pair<const RenderTexture*, const RenderTexture*>> calls;
    void OnRenderImage(const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst) override {
        calls.emplace_back(src.get(), dst.get());
        Graphics::Blit(src, dst, material, 0);
    }
};

struct Hooks : Behaviour, CameraCallbacks {
    // Has no default, and the callbacks use it unchecked, so a test must point it at its log
    // before the first frame.
    std::vector<std::string>* log;
    void OnPreCull() override { log->push_back("precull"); }
    void OnPreRender() override { log->push_back("prerender"); }
    void OnPostRender() override { log->push_back("postrender"); }
};
}  // namespace

TEST(RenderTargets, TemporaryPoolReusesReleasedTextures) {
    test::Runtime rt;
    auto a = RenderTexture::GetTemporary(64, 32, 0);
    auto b = RenderTexture::GetTemporary(64, 32, 0);
    EXPECT_NE(a, b);  // a is still held
    // The test keeps its own pointer to a after handing it back, so no new texture can take the
    // same address and the comparisons with a below stay meaningful.
    RenderTexture::ReleaseTemporary(a);
    struct Case {
        RenderTextureDescriptor desc;
        bool reused;
    };
    // Width, height, depth bits and format must all match for reuse: 64 x 32 does not serve 32 x
    // 64, though the pixel count is the same. Releasing t at the end of each round makes a free
    // again for the next one.
    for (auto c : {Case{{64, 32, 0}, true}, Case{{64, 32, 24}, false}, Case{{32, 64, 0}, false},
                   Case{{64, 32, 0, RenderTextureFormat::RFloat}, false}}) {
        auto t = RenderTexture::GetTemporary(c.desc);
        EXPECT_EQ(t == a, c.reused) << c.desc.width << "x" << c.desc.height << " depth " << c.desc.depthBufferBits;
        EXPECT_EQ(t->width(), c.desc.width);
        RenderTexture::ReleaseTemporary(t);
    }
    auto& pool = RenderSystem::Current().temporaries();
    EXPECT_EQ(pool.inUse(), 1);  // b
    // Released textures idle for a while are dropped; held ones stay.
    rt.Steps(TemporaryPool::kIdleFrames + 2);
    // Only b, which was never released, outlives the idle frames; a and the textures made for the
    // mismatched cases are gone.
    EXPECT_EQ(pool.size(), 1);
    auto fresh = RenderTexture::GetTemporary(64, 32, 0);
    // The local pointer keeps a alive, but the pool has forgotten it and must make a new texture.
    EXPECT_NE(fresh, a);
    // Releasing a texture the pool never gave out changes nothing.
    RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>(8, 8));
    EXPECT_TRUE(rt.logs().Contains("was not a temporary"));
}

TEST(RenderTargets, ImagePassesChainFromATemporaryToTheTarget) {
    test::Runtime rt;
    auto* cam = test::MakeCamera("cam");
    std::vector<std::string> log;
    auto* hooks = cam->sceneObject().AddComponent<Hooks>();
    hooks->log = &log;
    auto* first = cam->sceneObject().AddComponent<Effect>();
    auto* second = cam->sceneObject().AddComponent<Effect>();
    // With a target set, the temporary the camera draws into takes the target's size, 200 x 100,
    // which is checked below.
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100, 24);
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"precull", "prerender", "postrender"}));
    ASSERT_EQ(first->calls.size(), 1u);
    ASSERT_EQ(second->calls.size(), 1u);
    // Still readable after the frame although it was released, because the pool keeps idle
    // textures for a number of frames.
    const RenderTexture* scene = first->calls[0].first;
    EXPECT_EQ(Recorded().cameras[0].target, scene);  // the camera drew into a temporary
    EXPECT_EQ(scene->width(), 200);
    EXPECT_EQ(first->calls[0].second, second->calls[0].first);
    EXPECT_EQ(second->calls[0].second, cam->targetTexture.get());
    // Both the scene texture and the one between the two passes must be back in the pool when the
    // frame ends.
    EXPECT_EQ(RenderSystem::Current().temporaries().inUse(), 0);
    // A disabled pass is skipped; with none left the camera draws straight into its target.
    first->SetEnabled(false);
    second->SetEnabled(false);
    rt.Step();
    EXPECT_EQ(Recorded().cameras[0].target, cam->targetTexture.get());
    // The record covers the latest frame, so the blits of the first step no longer show here.
    EXPECT_TRUE(Recorded().blits.empty());
}

TEST(RenderTargets, NullDestinationInAPassIsTheCamerasTarget) {
    test::Runtime rt;
    auto* cam = test::MakeCamera("cam");
    auto* fx = cam->sceneObject().AddComponent<Effect>();
    rt.Step();
    ASSERT_EQ(Recorded().blits.size(), 1u);
    // The camera has no target texture, so the pass receives null and hands it on to Blit, which
    // must accept it.
    EXPECT_EQ(Recorded().blits[0].destination, nullptr);  // the screen
    EXPECT_EQ(Recorded().blits[0].shader, "Hidden/Effect");
    EXPECT_EQ(fx->calls[0].second, nullptr);
}

TEST(RenderTargets, CommandListsRunAtTheirPoints) {
    test::Runtime rt;
    auto* cam = test::MakeCamera("cam");
    cam->clearFlags = CameraClearFlags::SolidColor;
    auto mask = std::make_shared<RenderTexture>(32, 16, 24);
    mask->name = "mask";
    auto list = std::make_shared<CommandBuffer>("Water: Underwater Mask");
    auto volume = test::QuadMesh();
    auto maskMaterial = std::make_shared<Material>("Hidden/WaterMask");
    list->SetRenderTarget(mask);
    list->ClearRenderTarget(true, true, Color::clear, 1.f);
    list->SetGlobalMatrix("_FrustumCornersWS", Matrix4x4(2.f));
    list->SetGlobalVector("_CameraWS", {1, 2, 3, 0});
    // The last two arguments are submesh 0 and pass 1; the pass shows up again in the expected log
    // line.
    list->DrawMesh(volume, Matrix4x4(1.f), maskMaterial, 0, 1);
    cam->AddCommandBuffer(CameraEvent::AfterSkybox, list);
    rt.Step();
    auto& lines = Recorded().log;
    // Guards the indexing below. The entry at index 1 is deliberately left out of the checks.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "camera cam -> screen");
    EXPECT_EQ(lines[2], "clear mask");
    EXPECT_EQ(lines[3], "mesh Quad Hidden/WaterMask pass 1 -> mask");
    EXPECT_EQ(Shader::GetGlobalMatrix("_FrustumCornersWS"), Matrix4x4(2.f));
    EXPECT_EQ(Shader::GetGlobalVector("_CameraWS"), Vector4(1, 2, 3, 0));
    // The clear must fill the CPU copy as well: 32 x 16 gives 512 pixels, the first of them fully
    // transparent.
    ASSERT_EQ(mask->CpuPixels().size(), 32u * 16u);
    EXPECT_EQ(mask->CpuPixels()[0], Color32(0, 0, 0, 0));
    cam->RemoveCommandBuffer(CameraEvent::AfterSkybox, list);
    rt.Step();
    // The scene has no renderers, so any mesh recorded here could only come from the removed list.
    EXPECT_TRUE(Recorded().meshes.empty());
}

TEST(RenderTargets, BlitChecksPassesAndImmediateDrawUsesTheActiveTarget) {
    test::Runtime rt;
    auto src = std::make_shared<RenderTexture>(8, 8);
    auto dst = std::make_shared<RenderTexture>(4, 4);
    auto bloom = std::make_shared<Material>("Hidden/Bloom");
    EXPECT_EQ(bloom->passCount(), 5);  // our bloom programs
    Graphics::Blit(src, dst, bloom, 4);
    // Passes count from 0, so 4 is the last of five and 5 is refused: it logs a message and
    // records no blit.
    Graphics::Blit(src, dst, bloom, 5);
    EXPECT_EQ(Recorded().blits.size(), 1u);
    EXPECT_TRUE(rt.logs().Contains("has no pass 5"));
    // A blit leaves its destination active, which is why the immediate draw below has to select
    // src first.
    EXPECT_EQ(RenderTexture::active(), dst);

    auto depthMaterial = std::make_shared<Material>("Hidden/Depth");
    RenderTexture::SetActive(src);
    GL::PushMatrix();
    GL::LoadProjectionMatrix(Matrix4x4(3.f));
    // DrawMeshNow takes no material; it uses the pass selected here, so this must come before it.
    ASSERT_TRUE(depthMaterial->SetPass(0));
    Graphics::DrawMeshNow(test::QuadMesh(), Matrix4x4(1.f));
    GL::PopMatrix();
    ASSERT_EQ(Recorded().meshes.size(), 1u);
    EXPECT_EQ(Recorded().meshes[0].target, src.get());
    EXPECT_EQ(Recorded().meshes[0].shader, "Hidden/Depth");
    // PopMatrix has restored the identity projection that was in force before the push, dropping
    // the 3.
    EXPECT_EQ(RenderSystem::Current().immediateProjection(), Matrix4x4(1.f));
}

namespace {
// A camera that clears its own 4 x 2 target to red.
Camera* RedCamera() {
    auto* cam = test::MakeCamera("cam");
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(1, 0, 0, 1);
    cam->targetTexture = std::make_shared<RenderTexture>(4, 2, 24);
    return cam;
}
}  // namespace

// Copies keep what the source holds: a cleared image stays one colour at any size, pixels replace it.
TEST(RenderTargets, BlitsCarryClearsAndPixelsToAnySize) {
    test::Runtime rt;
    auto* cam = RedCamera();
    // The target turns red only when the camera renders, so a frame must run before the blit.
    rt.Step();
    auto big = std::make_shared<RenderTexture>(8, 4);
    Graphics::Blit(cam->targetTexture, big);
    // ReadPixels takes its data from the active target, so big is selected for the read and
    // deselected afterwards.
    auto read = [&](int x, int y) {
        RenderTexture::SetActive(big);
        Texture2D shot(8, 4, TextureFormat::RGBA32, false);
        shot.ReadPixels(Rect(0, 0, 8, 4), 0, 0);
        RenderTexture::SetActive(nullptr);
        return Color32(shot.GetPixel(x, y));
    };
    EXPECT_EQ(read(7, 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(big->CpuPixels().size(), 32u);
    // Pixels are stored row by row: index 31 is 3 * 8 + 7, the corner (7, 3) of the 8 x 4 image.
    EXPECT_EQ(big->CpuPixels()[31], Color32(255, 0, 0, 255));

    auto blue = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) blue->SetPixel(x, y, Color(0, 0, 1, 1));
    blue->Apply();
    // The 2 x 2 source is stretched over 8 x 4; checking two opposite corners shows that no red is
    // left.
    Graphics::Blit(blue, big);
    EXPECT_EQ(read(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(read(7, 3), Color32(0, 0, 255, 255));
}

TEST(RenderTargets, ReadPixelsAndPngFiles) {
    test::Runtime rt;
    auto* cam = RedCamera();
    rt.Step();
    RenderTexture::SetActive(cam->targetTexture);
    Texture2D shot(4, 2, TextureFormat::RGB24, false);
    shot.ReadPixels(Rect(0, 0, 4, 2), 0, 0);
    EXPECT_EQ(Color32(shot.GetPixel(3, 1)), Color32(255, 0, 0, 255));
    auto png = shot.EncodeToPNG();
    // A PNG file opens with an 8-byte signature whose second to fourth bytes spell PNG.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    auto path = rt.dataDir() / "deep" / "folder" / "shot.png";
    // Nothing here creates the two nested folders, so the write has to make them itself.
    ASSERT_TRUE(Png::WriteBytes(path, png));
    std::ifstream in(path, std::ios::binary);
    std::vector<char> back((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(back.size(), png.size());
    // No file with the temporary suffix may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

    // The screen capture is the cleared screen of the right size headless.
    RenderTexture::SetActive(nullptr);
    cam->targetTexture = nullptr;
    // The request comes before the frame, and the file is looked for once that frame has run.
    ScreenCapture::CaptureScreenshot((rt.dataDir() / "screen.png").string());
    rt.Step();
    EXPECT_TRUE(std::filesystem::exists(rt.dataDir() / "screen.png"));
    EXPECT_TRUE(rt.logs().Contains("Screenshot written to"));
    // A 2 x 2 image needs 4 pixels; given 3, the write must return false.
    EXPECT_FALSE(Png::Write(rt.dataDir() / "bad.png", 2, 2, std::vector<Color32>(3)));
}
