/*
 * Runs the camera effects and judges them by the blits that the recording backend kept: which
 * shader, pass and target size came in which order. MakeRig puts the effects and their controller
 * on one camera; the tests switch effects through the controller, step the runtime and read the
 * record or the effect's own fields. The last two tests cover the layer culling table and the
 * shake that a hit event starts.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/vehicle/camera/CameraCullingDistances.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "game/vehicle/camera/ScreenShake.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

struct FxRig {
    Camera* camera;
    CameraFXController* fx;
    CameraFXWasted* wasted;
    CameraFXBoost* boost;
    CameraFXBoost* nitro;
    CameraFXUnderWater* under;
};

FxRig MakeRig() {
    auto* o = SceneObject::Create("Main Camera");
    o->tag = "MainCamera";
    FxRig r{};
    r.camera = o->AddComponent<Camera>();
    auto bloom = std::make_shared<Material>("Hidden/Bloom");
    // The underwater effect is added before the bloom effects, the same order in which the
    // layering test expects them to be drawn.
    r.under = o->AddComponent<CameraFXUnderWater>();
    r.under->material = std::make_shared<Material>("Hidden/Tint");
    r.wasted = o->AddComponent<CameraFXWasted>();
    // A material of its own, so the texture this effect binds can be read back without the boost
    // effects, which share another one, writing over it.
    r.wasted->material = std::make_shared<Material>("Hidden/Bloom");
    r.boost = o->AddComponent<CameraFXBoost>();
    r.boost->material = bloom;
    r.nitro = o->AddComponent<CameraFXBoost>();
    r.nitro->material = bloom;
    for (Behaviour* b : std::initializer_list<Behaviour*>{r.under, r.wasted, r.boost, r.nitro}) b->SetEnabled(false);
    r.fx = o->AddComponent<CameraFXController>();
    r.fx->fxUnderWater = r.under;
    r.fx->fxWasted = r.wasted;
    r.fx->fxBoosted = r.boost;
    r.fx->fxNitro = r.nitro;
    return r;
}

RecordingBackend& Recorded() { return RenderSystem::Current().recording(); }

}  // namespace

TEST(CameraFX, WastedBloomChainAtFullHd) {
    test::Runtime rt;
    Screen::SetSize(1920, 1080);
    auto rig = MakeRig();
    rt.Step();
    EXPECT_FALSE(rig.fx->enabled());  // no flag: the switchboard is off
    rig.fx->SetWastedEnabled(true);
    EXPECT_TRUE(rig.fx->enabled());
    rt.Step();
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> passes;
    for (auto& b : Recorded().blits) {
        if (b.shader != "Hidden/Bloom") continue;
        passes.push_back(b.pass);
        if (b.destination) sizes.emplace_back(b.destination->width(), b.destination->height());
    }
    EXPECT_EQ(passes, (std::vector<int>{0, 1, 2, 3}));
    // 1920 x 1080 is quartered to 480 x 270, halved to 240 x 135 and brought back up to 480 x 270.
    // Four passes give three sizes because one blit has no destination texture.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{480, 270}, {240, 135}, {480, 270}}));
    auto bound = rig.wasted->material->GetTexture(Shader::PropertyToID("_BloomTex"));
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->width(), 480);
    // Temporary textures taken for the chain have to be given back within the frame, or they would
    // pile up while the effect is on.
    EXPECT_EQ(RenderSystem::Current().temporaries().inUse(), 0);
    rig.fx->SetWastedEnabled(false);
    EXPECT_FALSE(rig.fx->enabled());
    Screen::SetSize(1280, 720);
}

TEST(CameraFX, UnderWaterIsDrawnBeneathTheWastedBloom) {
    test::Runtime rt;
    auto rig = MakeRig();
    rt.Step();
    rig.fx->SetUnderWaterEnabled(true);
    rig.fx->SetWastedEnabled(true);
    rt.Step();
    std::vector<std::string> order;
    for (auto& b : Recorded().blits) order.push_back(b.shader + ":" + std::to_string(b.pass));
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), "Hidden/Tint:0");
    EXPECT_EQ(order.back(), "Hidden/Bloom:3");
    EXPECT_EQ(RenderSystem::Current().temporaries().inUse(), 0);
}

TEST(CameraFX, BoostPulseRetriggeredRestartsAndCompletesOnce) {
    test::Runtime rt;
    auto rig = MakeRig();
    rig.boost->intensity = 2;
    rig.boost->duration = 1;
    rt.Step();
    // The first step has stored the configured 2 as the peak of the pulse; from the trigger on,
    // intensity is the animated value.
    EXPECT_FLOAT_EQ(rig.boost->targetIntensity, 2);
    rig.fx->TriggerBoosted();
    EXPECT_TRUE(rig.fx->enabled());
    EXPECT_TRUE(rig.boost->enabled());
    rt.Steps(30, 0.02);  // 0.6 s in
    float mid = rig.boost->intensity;
    EXPECT_GT(mid, 0);
    rig.fx->TriggerBoosted();
    rt.Step(0.02);
    EXPECT_LT(rig.boost->intensity, mid);  // started again from 0
    // This makes 31 steps, 0.62 s, since the second trigger but 1.22 s since the first, so a first
    // pulse of 1 s that was still alive would have switched the effect off by now.
    rt.Steps(30, 0.02);
    EXPECT_TRUE(rig.fx->isBoostedEnabled);  // the first pulse's end did not run
    rt.Steps(30, 0.02);
    EXPECT_FALSE(rig.fx->isBoostedEnabled);
    EXPECT_FALSE(rig.boost->enabled());
    EXPECT_FALSE(rig.fx->enabled());
    EXPECT_NEAR(rig.boost->intensity, 2, 1e-4);
    rt.Step();
    // The boost composite reads the bloom.
    EXPECT_TRUE(Recorded().blits.empty());
}

TEST(CameraFX, CullingTableTakesTheHighestBitOfEachMask) {
    auto table = CameraCullingDistances::BuildTable({{LayerMask(1u << 8), 120}, {LayerMask(0), 50},
                                                     {LayerMask((1u << 8) | (1u << 3)), 80}});
    // Layer 8 gets 120 from the first entry and then 80 from the third, whose highest bit is also
    // 8, so the later entry wins and bit 3 stays at 0. The empty mask lands on layer 31.
    for (int i = 0; i < 32; ++i) {
        float expected = i == 8 ? 80.f : i == 31 ? 50.f : 0.f;
        EXPECT_EQ(table[i], expected) << "layer " << i;
    }
    test::Runtime rt;
    auto* o = SceneObject::Create("cam");
    auto* cam = o->AddComponent<Camera>();
    o->AddComponent<CameraCullingDistances>()->datas = {{LayerMask(1u << 4), 30}};
    rt.Step();
    EXPECT_EQ(cam->layerCullDistances[4], 30);
}

TEST(CameraFX, SecondHitDuringAShakeKeepsTheFirstRestPosition) {
    test::Runtime rt;
    // The event class keeps static state, so it is reset before and after to keep the tests apart.
    TrackLevelGlobalEvent::ResetStatics();
    Random::InitState(7);
    auto rig = MakeRig();
    rig.camera->transform().SetLocalPosition({1, 2, 3});
    auto* shake = rig.camera->sceneObject().AddComponent<ScreenShake>();
    rt.Step();
    TrackLevelGlobalEvent::NotifyHitObstacles();
    rt.Steps(5, 0.02);
    EXPECT_NE(rig.camera->transform().localPosition(), Vector3(1, 2, 3));
    TrackLevelGlobalEvent::NotifyHitObstacles();
    // Taking the rest position again at this point would store a shaken one, and the camera would
    // settle off its place.
    EXPECT_EQ(shake->originalPosition, Vector3(1, 2, 3));
    rt.Steps(5, 0.02);
    EXPECT_NE(rig.camera->transform().localPosition(), Vector3(1, 2, 3));  // the timer restarted
    rt.Steps(10, 0.02);
    EXPECT_EQ(rig.camera->transform().localPosition(), Vector3(1, 2, 3));
    TrackLevelGlobalEvent::ResetStatics();
}
