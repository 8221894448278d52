#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Shader.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

// A copy of a template takes every setting of each component: the settings travel as one struct, so the
// comparison below covers settings added later too. Each is set away from its default first.
TEST(ComponentCopy, CameraKeepsEverySetting) {
    test::Runtime rt;
    auto* tpl = Templates::Create("cam");
    auto* cam = tpl->AddComponent<Camera>();
    CameraSettings& s = *cam;
    s.fieldOfView = 35;
    s.nearClipPlane = 0.1f;
    s.farClipPlane = 90;
    s.orthographic = true;
    s.orthographicSize = 3;
    s.clearFlags = CameraClearFlags::SolidColor;
    s.backgroundColor = Color::red;
    s.cullingMask = 0x0F;
    s.depth = 4;
    s.rect = Rect(0.1f, 0.2f, 0.5f, 0.6f);
    s.targetTexture = std::make_shared<RenderTexture>(32, 16, 24);
    s.depthTextureMode = DepthTextureMode::Depth;
    s.layerCullDistances[3] = 40;
    s.layerCullSpherical = true;
    s.allowHDR = true;
    s.allowMSAA = true;
    ASSERT_FALSE(s == CameraSettings{});
    cam->SetAspect(1.5f);
    cam->SetProjectionMatrix(Matrix4x4(2.f));
    cam->SetReplacementShader(std::make_shared<Shader>("Hidden/Replace"), "RenderType");

    auto* copy = Instantiate(*cam);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(static_cast<const CameraSettings&>(*copy) == s);
    EXPECT_FLOAT_EQ(copy->aspect(), 1.5f);
    EXPECT_EQ(copy->projectionMatrix(), Matrix4x4(2.f));
    EXPECT_EQ(copy->replacementShader(), cam->replacementShader());
    EXPECT_EQ(copy->replacementTag(), "RenderType");
}

TEST(ComponentCopy, RenderersKeepEverySetting) {
    test::Runtime rt;
    auto* outside = SceneObject::Create("outside bone");
    auto* tpl = Templates::Create("skin");
    auto* inner = SceneObject::Create("inner bone", &tpl->transform());
    auto* skin = tpl->AddComponent<SkinnedMeshRenderer>();
    RendererSettings& r = *skin;
    r.shadowCastingMode = ShadowCastingMode::TwoSided;
    r.receiveShadows = false;
    r.sortingOrder = 7;
    r.sortingLayerID = 3;
    ASSERT_FALSE(r == RendererSettings{});
    SkinnedMeshSettings& m = *skin;
    m.sharedMesh = test::QuadMesh();
    m.bones = {Ref<Transform>(&outside->transform()), Ref<Transform>(&inner->transform())};
    m.rootBone = Ref<Transform>(&outside->transform());
    m.updateWhenOffscreen = true;
    auto material = std::make_shared<Material>("Unlit/Color");
    skin->SetSharedMaterial(material);
    skin->SetLocalBounds(Bounds(Vector3(1, 2, 3), Vector3(4, 5, 6)));

    auto* copy = Instantiate(*skin);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(static_cast<const RendererSettings&>(*copy) == r);
    EXPECT_EQ(copy->sharedMesh, m.sharedMesh);
    EXPECT_TRUE(copy->updateWhenOffscreen);
    EXPECT_EQ(copy->rootBone.Get(), &outside->transform());
    ASSERT_EQ(copy->bones.size(), 2u);
    EXPECT_EQ(copy->bones[0].Get(), &outside->transform());
    // A bone inside the copied hierarchy is the copy's own.
    ASSERT_NE(copy->bones[1].Get(), nullptr);
    EXPECT_NE(copy->bones[1].Get(), &inner->transform());
    EXPECT_EQ(copy->bones[1]->parent(), &copy->transform());
    EXPECT_EQ(copy->sharedMaterial(), material);
    EXPECT_EQ(copy->localBounds(), Bounds(Vector3(1, 2, 3), Vector3(4, 5, 6)));
}

TEST(ComponentCopy, ParticleSystemKeepsEverySetting) {
    test::Runtime rt;
    auto* tpl = Templates::Create("sparks");
    auto* ps = tpl->AddComponent<ParticleSystem>();
    ParticleSystemSettings& s = *ps;
    s.main.duration = 2;
    s.main.loop = false;
    s.main.startDelay = MinMaxCurve(0.1f, 0.2f);
    s.main.startLifetime = MinMaxCurve(1, 3);
    s.main.startSpeed = 7.f;
    s.main.startSize = MinMaxCurve(0.5f, 2);
    s.main.startRotation = 45.f;
    s.main.startColor = MinMaxGradient(Color::red, Color::blue);
    s.main.gravityModifier = 0.5f;
    s.main.simulationSpace = ParticleSystemSimulationSpace::World;
    s.main.simulationSpeed = 2;
    s.main.playOnAwake = false;
    s.main.useUnscaledTime = true;
    s.main.maxParticles = 64;
    s.emission.enabled = false;
    s.emission.rateOverTime = 3.f;
    s.emission.rateOverDistance = 4.f;
    s.emission.bursts = {{0.5f, 10}, {1.5f, 20}};
    s.shape.enabled = false;
    s.shape.shapeType = ParticleSystemShapeType::Box;
    s.shape.radius = 2;
    s.shape.radiusThickness = 0;
    s.shape.angle = 10;
    s.shape.length = 3;
    s.shape.arc = 90;
    s.shape.position = Vector3(1, 2, 3);
    s.shape.rotation = Vector3(0, 90, 0);
    s.shape.scale = Vector3(2, 2, 1);
    s.shape.randomDirectionAmount = 0.25f;
    s.randomSeed = 42;
    ASSERT_FALSE(s.main == ParticleSystemMainModule{});
    ASSERT_FALSE(s.emission == ParticleSystemEmissionModule{});
    ASSERT_FALSE(s.shape == ParticleSystemShapeModule{});
    ps->Emit(5);

    auto* copy = Instantiate(*ps);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->settings() == s);
    // The particles are the template's own.
    EXPECT_EQ(copy->particleCount(), 0);
}
