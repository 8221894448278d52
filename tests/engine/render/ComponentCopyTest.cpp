/*
 * Checks that instantiating a component from a template carries its settings over, for a camera
 * and for a skinned mesh renderer. Each test moves settings away from their defaults through a
 * reference to the settings base, copies the component, then compares that base as a whole and the
 * remaining state piece by piece. Assets such as meshes, materials and shaders must be shared with
 * the source, while references into the copied hierarchy must point at the copy's own objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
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
    // The reference names the settings part of the camera itself, so writes through it change cam,
    // and it still serves as the expected value after the copy.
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
    // If the settings still equalled the defaults, the comparison below would pass even when
    // nothing was copied.
    ASSERT_FALSE(s == CameraSettings{});
    // These values are set through methods instead of s, so each gets its own check after the
    // copy.
    cam->SetAspect(1.5f);
    cam->SetProjectionMatrix(Matrix4x4(2.f));
    cam->SetReplacementShader(std::make_shared<Shader>("Hidden/Replace"), "RenderType");

    auto* copy = Instantiate(*cam);
    ASSERT_NE(copy, nullptr);
    // The cast limits the comparison to the settings struct, leaving out the rest of the camera.
    EXPECT_TRUE(static_cast<const CameraSettings&>(*copy) == s);
    EXPECT_FLOAT_EQ(copy->aspect(), 1.5f);
    EXPECT_EQ(copy->projectionMatrix(), Matrix4x4(2.f));
    EXPECT_EQ(copy->replacementShader(), cam->replacementShader());
    EXPECT_EQ(copy->replacementTag(), "RenderType");
}

TEST(ComponentCopy, RenderersKeepEverySetting) {
    test::Runtime rt;
    // This object is not under the template, so copying the template does not duplicate it and the
    // copy must go on referring to this very one.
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
    // One bone lies outside the template and one inside, so both ways of handling a reference are
    // exercised in a single list.
    m.bones = {Ref<Transform>(&outside->transform()), Ref<Transform>(&inner->transform())};
    m.rootBone = Ref<Transform>(&outside->transform());
    m.updateWhenOffscreen = true;
    auto material = std::make_shared<Material>("Unlit/Color");
    skin->SetSharedMaterial(material);
    skin->SetLocalBounds(Bounds(Vector3(1, 2, 3), Vector3(4, 5, 6)));

    auto* copy = Instantiate(*skin);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(static_cast<const RendererSettings&>(*copy) == r);
    // The mesh is compared by pointer: the copy uses the same asset, not a duplicate.
    EXPECT_EQ(copy->sharedMesh, m.sharedMesh);
    EXPECT_TRUE(copy->updateWhenOffscreen);
    EXPECT_EQ(copy->rootBone.Get(), &outside->transform());
    ASSERT_EQ(copy->bones.size(), 2u);
    EXPECT_EQ(copy->bones[0].Get(), &outside->transform());
    // A bone inside the copied hierarchy is the copy's own.
    ASSERT_NE(copy->bones[1].Get(), nullptr);
    EXPECT_NE(copy->bones[1].Get(), &inner->transform());
    // Being different from the template's bone is not enough; its parent shows that it is the
    // matching child under the copy.
    EXPECT_EQ(copy->bones[1]->parent(), &copy->transform());
    EXPECT_EQ(copy->sharedMaterial(), material);
    EXPECT_EQ(copy->localBounds(), Bounds(Vector3(1, 2, 3), Vector3(4, 5, 6)));
}
