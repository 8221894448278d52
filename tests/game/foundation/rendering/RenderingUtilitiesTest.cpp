/*
 * Builds small scenes in a fresh test runtime, lets the rendering components act, and reads the
 * result back from what they change: property blocks, quality settings, particle systems,
 * materials, log lines or a written image. The tests that depend on Start configure a component
 * first and then step a frame, so its fields must be filled before that step. Other checks call a
 * method directly or toggle an object and look at once, without a step. The helpers at the top
 * supply the quad renderer, the tagged camera and the access to property blocks that several tests
 * share.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/InputDriver.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/ui/AlphaMaskUIComponent.hpp"
#include "game/foundation/rendering/ArrowMaterialPropControl.hpp"
#include "game/foundation/rendering/CustomParticleCulling.hpp"
#include "game/foundation/rendering/HiResScreenShots.hpp"
#include "game/foundation/rendering/MaterialColorControl.hpp"
#include "game/foundation/rendering/MaterialPropertyControl.hpp"
#include "game/foundation/rendering/MaterialTextureControl.hpp"
#include "game/foundation/rendering/ReflectionSetup.hpp"
#include "game/foundation/rendering/RendererSortingOrder.hpp"
#include "game/foundation/rendering/ShadowSettings.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// Makes a 2 x 2 quad in the z = 0 plane, two triangles sharing the diagonal from vertex 0 to
// vertex 2. Fields of components added later to the returned renderer's object can still be set
// before the next step.
MeshRenderer* MakeRenderer(const std::string& name, Vector3 position = {0, 0, 0}) {
    auto* o = SceneObject::Create(name);
    o->transform().SetPosition(position);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = o->AddComponent<MeshRenderer>();
    // Two separate materials give the renderer slots 0 and 1, so the cases that write a block for
    // material index 1 have a slot to write to.
    r->SetSharedMaterials({std::make_shared<Material>("Track"), std::make_shared<Material>("Track")});
    return r;
}

// The default place is ten units in front of the origin, looking along +z, so an object at the
// origin is in view. The components under test are never handed this camera; the tag marks it as
// the scene's main one.
Camera* MakeMainCamera(Vector3 position = {0, 0, -10}) {
    auto* o = SceneObject::Create("Main Camera");
    o->tag = "MainCamera";
    o->transform().SetPosition(position);
    return o->AddComponent<Camera>();
}

// A negative index reads the block of the whole renderer, 0 and up the block of that material
// slot; the two are separate. The result is a snapshot, so call this again after every change that
// is to be checked.
MaterialPropertyBlock Block(Renderer& r, int index = -1) {
    MaterialPropertyBlock b;
    if (index < 0) r.GetPropertyBlock(b);
    else r.GetPropertyBlock(b, index);
    return b;
}

// Something set on the renderer by other code before the control runs.
void Preset(Renderer& r, int index) {
    MaterialPropertyBlock b;
    // None of the controls in the cases writes this name, so finding 7 again later shows that the
    // control added its values to the block already there.
    b.SetFloat("_Other", 7.f);
    if (index < 0) r.SetPropertyBlock(b);
    else r.SetPropertyBlock(b, index);
}

}  // namespace

// Runs four controls through the same sequence: put a foreign value into the block, add the
// control, let it start, then check both its own values and the foreign one.
TEST(RenderingUtilities, PropertyControlsWriteBackWithoutLosingOtherValues) {
    auto tex = std::make_shared<Texture2D>(2, 2);
    struct Case {
        const char* control;
        // Must name the block that the control in add writes to, since the preset and the final
        // read both use it. With a wrong index the check would look at a block the control never
        // touched.
        int blockIndex;  // -1: the renderer's own block
        std::function<void(MeshRenderer&)> add;
        std::function<void(const MaterialPropertyBlock&)> check;
    };
    std::vector<Case> cases = {
        {"arrow", -1,
         [](MeshRenderer& r) {
             auto* c = r.sceneObject().AddComponent<ArrowMaterialPropControl>();
             c->renderer = &r;
             c->colorA = Color::red;
             // One number tiles both axes: 4 becomes (4, 4) in the first two components of
             // _MainTex_ST, with a zero offset in the last two.
             c->tiling = 4;
         },
         [](const MaterialPropertyBlock& b) {
             EXPECT_EQ(b.GetColor("_ColorA"), Color::red);
             // colorB was not set above, so this pins its default of white and shows that
             // untouched fields are written as well.
             EXPECT_EQ(b.GetColor("_ColorB"), Color::white);
             EXPECT_EQ(b.GetVector("_MainTex_ST"), Vector4(4, 4, 0, 0));
         }},
        {"colour", 1,
         [](MeshRenderer& r) {
             auto* c = r.sceneObject().AddComponent<MaterialColorControl>();
             c->renderers = {Ref<Renderer>(&r), Ref<Renderer>()};  // an empty entry is skipped
             c->materialIndex = 1;
             c->color = Color::blue;
         },
         [](const MaterialPropertyBlock& b) { EXPECT_EQ(b.GetColor("_Color"), Color::blue); }},
        {"properties", 1,
         [tex](MeshRenderer& r) {
             auto* c = r.sceneObject().AddComponent<MaterialPropertyControl>();
             c->renderers = {Ref<Renderer>(&r)};
             // The record holds the kind, the material slot, the property name and, for this kind,
             // the texture. The kind decides which value field is used, which is why the records
             // below fill different ones.
             PropertyControlData t{PropertyType::Texture, 1, "_MaskTex", tex};
             PropertyControlData f{PropertyType::Float, 1, "_Shininess"};
             f.valueFloat = 0.12f;
             PropertyControlData col{PropertyType::Color, 1, "_ColorB"};
             col.valueColor = Color::green;
             // Its value is left at the default, which the check expects as (1, 1, 0, 0): tiling 1
             // and offset 0, a texture mapping without change.
             PropertyControlData v{PropertyType::Vector, 1, "_BumpMap_ST"};
             // A record of kind None has a name but must write nothing, so the property may not
             // even exist in the block afterwards.
             PropertyControlData none{PropertyType::None, 1, "_Nothing"};
             c->datas = {t, f, col, v, none};
         },
         [tex](const MaterialPropertyBlock& b) {
             EXPECT_EQ(b.GetTexture("_MaskTex"), tex);
             EXPECT_FLOAT_EQ(b.GetFloat("_Shininess"), 0.12f);
             EXPECT_EQ(b.GetColor("_ColorB"), Color::green);
             EXPECT_EQ(b.GetVector("_BumpMap_ST"), Vector4(1, 1, 0, 0));
             EXPECT_FALSE(b.HasProperty("_Nothing"));
         }},
        {"texture", 0,
         [tex](MeshRenderer& r) {
             // With no renderer, slot or property name given, the control has to fall back to the
             // renderer on its own object, slot 0 and _MainTex.
             auto* c = r.sceneObject().AddComponent<MaterialTextureControl>();
             c->texture = tex;
         },
         [tex](const MaterialPropertyBlock& b) { EXPECT_EQ(b.GetTexture("_MainTex"), tex); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.control);
        // A new runtime for every case keeps the objects of one case out of the next. It must
        // exist before MakeRenderer creates anything.
        test::Runtime rt;
        auto* r = MakeRenderer("piece");
        // Has to come before the step: the control must find the foreign value already in place
        // when it starts.
        Preset(*r, c.blockIndex);
        c.add(*r);
        rt.Step();  // Start
        auto block = Block(*r, c.blockIndex);
        c.check(block);
        EXPECT_FLOAT_EQ(block.GetFloat("_Other"), 7.f);
        EXPECT_FALSE(r->sharedMaterial()->HasProperty("_ColorA"));  // materials stay shared and untouched
    }
}

// Two colour controls write different properties into slot 0 of one renderer, so whichever starts
// second must keep what the first one wrote.
TEST(RenderingUtilities, ControlsShareOneRendererAndClearTheirBlocks) {
    test::Runtime rt;
    auto* r = MakeRenderer("sign");
    auto* red = r->sceneObject().AddComponent<MaterialColorControl>();
    red->renderers = {Ref<Renderer>(r)};
    red->property = "_ColorA";
    red->color = Color::red;
    auto* tint = r->sceneObject().AddComponent<MaterialColorControl>();
    tint->renderers = {Ref<Renderer>(r)};
    tint->property = "_Tint";
    tint->color = Color::yellow;
    rt.Step();
    EXPECT_EQ(Block(*r, 0).GetColor("_ColorA"), Color::red);
    EXPECT_EQ(Block(*r, 0).GetColor("_Tint"), Color::yellow);
    // On edit the new value is written again.
    red->color = Color::cyan;
    // Called by hand and checked without a step, so the write has to happen inside the call.
    red->OnValidate();
    EXPECT_EQ(Block(*r, 0).GetColor("_ColorA"), Color::cyan);
    // Clearing is not limited to the control's own property: the block ends up empty, so the _Tint
    // value of the other control goes too.
    red->Clear();
    EXPECT_TRUE(Block(*r, 0).isEmpty());

    // Added after the last step, so it acts here through the direct calls alone. It writes to the
    // renderer's own block, which is why these checks read without a slot index.
    auto* arrow = r->sceneObject().AddComponent<ArrowMaterialPropControl>();
    arrow->UpdateMaterialProperty();  // no renderer: nothing to do
    EXPECT_TRUE(Block(*r).isEmpty());
    arrow->renderer = r;
    arrow->OnValidate();
    EXPECT_FALSE(Block(*r).isEmpty());
    arrow->Clear();
    EXPECT_TRUE(Block(*r).isEmpty());
}

// Checks that a null texture means "leave as it is" and not "set to nothing": the texture put
// there beforehand must still be found after the control has started.
TEST(RenderingUtilities, ATextureRecordWithoutTextureLeavesThePropertyAlone) {
    test::Runtime rt;
    auto* r = MakeRenderer("prop");
    auto old = std::make_shared<Texture2D>(1, 1);
    MaterialPropertyBlock b;
    b.SetTexture("_MaskTex", old);
    r->SetPropertyBlock(b, 0);
    auto* c = r->sceneObject().AddComponent<MaterialPropertyControl>();
    c->renderers = {Ref<Renderer>(r)};
    c->datas = {PropertyControlData{PropertyType::Texture, 0, "_MaskTex", nullptr}};
    rt.Step();
    EXPECT_EQ(Block(*r, 0).GetTexture("_MaskTex"), old);
    // Clear removes even the texture that this control never wrote, because it empties the slot's
    // block.
    c->Clear();
    EXPECT_TRUE(Block(*r, 0).isEmpty());
}

// Takes a snapshot of the global settings, applies a second set over them and restores the first.
// The two sets differ in all four values, so a field missed by Set would show up after the
// restore.
TEST(RenderingUtilities, ShadowSettingsRoundTripTheFourSettings) {
    test::Runtime rt;
    // A reference to the live settings, so the later checks see what Set wrote without fetching
    // them again.
    auto& q = QualitySettings::Current();
    q.shadowDistance = 55;
    q.shadowProjection = ShadowProjection::CloseFit;
    q.shadowResolution = ShadowResolution::VeryHigh;
    q.shadows = ShadowQuality::HardOnly;
    ShadowSettings snapshot;
    // Must run before home.Set(), which overwrites the values the snapshot is meant to keep.
    snapshot.Get();
    EXPECT_FLOAT_EQ(snapshot.distance, 55);
    EXPECT_EQ(snapshot.projection, ShadowProjection::CloseFit);
    EXPECT_EQ(snapshot.resolution, ShadowResolution::VeryHigh);
    EXPECT_EQ(snapshot.quality, ShadowQuality::HardOnly);

    // A scene applies its own, then puts the snapshot back.
    ShadowSettings home{10.f, ShadowProjection::StableFit, ShadowResolution::Low, ShadowQuality::All};
    home.Set();
    EXPECT_FLOAT_EQ(q.shadowDistance, 10);
    EXPECT_EQ(q.shadows, ShadowQuality::All);
    snapshot.Set();
    EXPECT_FLOAT_EQ(q.shadowDistance, 55);
    EXPECT_EQ(q.shadowProjection, ShadowProjection::CloseFit);
    EXPECT_EQ(q.shadowResolution, ShadowResolution::VeryHigh);
    EXPECT_EQ(q.shadows, ShadowQuality::HardOnly);
}

// Follows a particle system through leaving the view, coming back, and having its culling disabled
// and then destroyed. Particle counts tell a pause from a restart.
TEST(RenderingUtilities, CulledParticlesPauseAndResumeWhereTheyWere) {
    test::Runtime rt;
    auto* cam = MakeMainCamera();
    auto* o = SceneObject::Create("fire");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 10.f;
    // The whole test covers about three seconds, far less than this lifetime, so no particle dies
    // and the count can only grow or stand still.
    ps->main.startLifetime = 100.f;
    // The child has no culling component of its own; it must pause and resume along with the
    // parent's.
    auto* child = SceneObject::Create("smoke", &o->transform())->AddComponent<ParticleSystem>();
    auto* culling = o->AddComponent<CustomParticleCulling>();
    culling->cullingRadius = 1.f;
    auto* renderer = o->GetComponent<ParticleSystemRenderer>();
    // One second at ten particles a second, enough for the count to be clearly above zero.
    rt.Steps(10, 0.1);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(renderer->enabled());
    int before = ps->particleCount();
    EXPECT_GT(before, 0);

    cam->transform().Rotate({0, 180, 0});  // the sphere leaves the view
    rt.Step(0.1);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_TRUE(child->isPaused());
    EXPECT_FALSE(renderer->enabled());
    // Taken once the pause has set in. The ten frames that follow would add about ten particles if
    // the system were still running.
    int held = ps->particleCount();
    rt.Steps(10, 0.1);
    EXPECT_EQ(ps->particleCount(), held);

    // The camera at z = -10 will look along +z again, so z = -30 is behind it. Playing again is
    // therefore possible only if the culling sphere stayed at the origin, where the object was at
    // first.
    o->transform().SetPosition({0, 0, -30});  // the sphere does not follow the object
    cam->transform().Rotate({0, 180, 0});    // back in view
    rt.Step(0.1);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(renderer->enabled());
    // The frame that resumes may already emit, hence "at least". A restart would have dropped the
    // count to about zero or one.
    EXPECT_GE(ps->particleCount(), held);  // resumed, not restarted
    rt.Steps(5, 0.1);
    EXPECT_GT(ps->particleCount(), held);

    cam->transform().Rotate({0, 180, 0});
    rt.Step(0.1);
    EXPECT_TRUE(ps->isPaused());
    // Checked without a step: disabling has to resume and show the system inside the call,
    // although the camera still looks away.
    culling->SetEnabled(false);  // disabled: plays and shows whatever the view
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(renderer->enabled());
    rt.Step(0.1);
    EXPECT_TRUE(ps->isPlaying());
    // Takes effect with the next frame, hence the step. Removing the component must not leave the
    // particles paused.
    Destroy(culling);
    rt.Step(0.1);
    EXPECT_TRUE(ps->isPlaying());
}

// Covers two components that copy their fields to a target when they start: a cubemap to a
// reflection probe and an order to a renderer.
TEST(RenderingUtilities, ReflectionSetupAndSortingOrderApplyOnceAtStart) {
    test::Runtime rt;
    auto* o = SceneObject::Create("prop");
    auto* probe = o->AddComponent<ReflectionProbe>();
    auto* setup = o->AddComponent<ReflectionSetup>();
    setup->reflectionPrope = probe;
    setup->reflectionMap = std::make_shared<Cubemap>(8);
    auto* r = MakeRenderer("sprite");
    r->sceneObject().AddComponent<RendererSortingOrder>()->order = 12;
    o->AddComponent<ReflectionSetup>();  // without a probe: nothing happens
    rt.Step();
    EXPECT_EQ(probe->bakedTexture, setup->reflectionMap);
    // The map must be what the probe actually hands out, not just what is stored in its baked
    // field.
    EXPECT_EQ(probe->texture(), setup->reflectionMap);
    EXPECT_EQ(r->sortingOrder, 12);
}

// Follows the material copy from its creation through a texture change to its release, checking
// along the way that the shared source material stays as it was.
TEST(RenderingUtilities, AlphaMaskGivesTheImageItsOwnMaterialCopy) {
    test::Runtime rt;
    auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    auto* o = SceneObject::Create("mask", &canvas->transform());
    o->AddComponent<RectTransform>();
    auto* image = o->AddComponent<Image>();
    auto source = std::make_shared<Material>("UI/AlphaMask");
    source->SetFloat("_Cutoff", 0.5f);
    auto tex = std::make_shared<Texture2D>(4, 4);
    // The mask reads its fields when it is created, which an inactive object puts off. Added to an
    // active object it would run before the source material is set, as in the next test.
    o->SetActive(false);
    auto* mask = o->AddComponent<AlphaMaskUIComponent>();
    mask->sourceMaterial = source;
    mask->texture = tex;
    mask->tilingOffset = {2, 3, 0.5f, 0};
    o->SetActive(true);  // created now
    auto copy = image->material;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->GetTexture("_ColorTex"), tex);
    EXPECT_EQ(copy->GetVector("_ColorTex_ST"), Vector4(2, 3, 0.5f, 0));
    // Set on the source alone, so finding it here shows that the copy carries over the source's
    // values as well as the new ones.
    EXPECT_FLOAT_EQ(copy->GetFloat("_Cutoff"), 0.5f);
    EXPECT_FALSE(source->HasProperty("_ColorTex"));

    auto other = std::make_shared<Texture2D>(2, 2);
    mask->SetTexture(other);
    EXPECT_EQ(image->material->GetTexture("_ColorTex"), other);
    EXPECT_EQ(source->GetTexture("_ColorTex"), nullptr);

    std::weak_ptr<Material> gone = copy;
    // This local pointer would keep the copy alive by itself. It has to go first, so that expiry
    // shows that the mask and the image have both let go.
    copy.reset();
    DestroyImmediate(mask);
    EXPECT_EQ(image->material, nullptr);
    EXPECT_TRUE(gone.expired());
}

// The object is active here, so the mask is created inside AddComponent, while its source is still
// empty. That is why the log can be checked without a step.
TEST(RenderingUtilities, AlphaMaskWithoutSourceLogsAndLeavesTheImage) {
    test::Runtime rt;
    auto* o = SceneObject::Create("mask");
    auto* image = o->AddComponent<Image>();
    o->AddComponent<AlphaMaskUIComponent>();
    EXPECT_EQ(image->material, nullptr);
    EXPECT_TRUE(rt.logs().Contains("has no source material"));
}

// Takes one shot by call and one by key, and checks the file, the log line, the size rendered and
// that the camera's state is put back.
TEST(RenderingUtilities, HiResScreenShotWritesAPngIntoANewFolderAndRestoresTheCamera) {
    test::Runtime rt;
    auto* cam = MakeMainCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    // Neither null nor the size of the shot, so both a target reset to null and one left on the
    // shot's texture would be noticed.
    auto previous = std::make_shared<RenderTexture>(16, 16);
    cam->targetTexture = previous;
    auto* tool = SceneObject::Create("shots")->AddComponent<HiResScreenShots>();
    tool->resWidth = 64;
    tool->resHeight = 32;
    auto folder = rt.dataDir() / "screenshots";
    // The tool has to create the folder itself, and a file left from an earlier run would break
    // the count of one below.
    std::filesystem::remove_all(folder);
    rt.Step();
    EXPECT_FALSE(std::filesystem::exists(folder));  // nothing asked yet

    // This only asks for a shot; the file is written during the following step.
    tool->TakeHiResShot();
    rt.Step();
    // A hard stop, because iterating over a missing folder would throw.
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    std::string file = files[0].filename().string();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(file.rfind("screen_64x32_", 0), 0u) << file;
    // The time in the name varies, so only the length is compared: 13 characters of prefix, 19 of
    // date and time and 4 of extension make 36.
    EXPECT_EQ(file.size(), std::string("screen_64x32_yyyy-MM-dd_HH-mm-ss.png").size());
    // A PNG starts with an 8 byte signature, so the file must hold more than that.
    EXPECT_GT(std::filesystem::file_size(files[0]), 8u);
    EXPECT_TRUE(rt.logs().Contains("Took screenshot to: " + files[0].string()));
    EXPECT_EQ(cam->targetTexture, previous);
    EXPECT_EQ(RenderTexture::active(), nullptr);
    // The shot's camera pass drew into a 64 x 32 target of its own.
    bool drewShot = false;
    // Other camera passes may be recorded too, such as the normal one into the 16 x 16 target, so
    // one match is enough.
    for (auto& c : RenderSystem::Current().recording().cameras) drewShot |= c.width == 64 && c.height == 32;
    EXPECT_TRUE(drewShot);

    // The "k" key asks for one too.
    std::filesystem::remove_all(folder);
    InputDriver keys;
    keys.KeyDown(KeyCode::K);
    rt.Step();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Without a camera the request must end in a log line, before any folder is made.
TEST(RenderingUtilities, HiResScreenShotWithoutCameraLogs) {
    test::Runtime rt;
    auto* tool = SceneObject::Create("shots")->AddComponent<HiResScreenShots>();
    tool->TakeHiResShot();
    rt.Step();
    EXPECT_TRUE(rt.logs().Contains("no camera"));
    EXPECT_FALSE(std::filesystem::exists(rt.dataDir() / "screenshots"));
}
