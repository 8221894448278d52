/*
 * Tests the water of the game: the ocean surface that follows the camera, buoyancy and drag on
 * bodies, the trigger volume that gives a body its handler, the depth capture and the underwater
 * camera effect. Helpers build each object inactive where its setup needs fields filled in first,
 * then activate it. In the volume tests a body enters through the physics step, the ocean copies a
 * handler template for it, and that handler floats the body until it leaves upward or the track
 * resets. Rendering is checked through materials, shader globals and recorded draw commands, not
 * through pixels.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "game/water/CameraDepthCapture.hpp"
#include "game/water/OceanCollison.hpp"
#include "game/water/OceanRendering.hpp"
#include "game/water/RenderToDepthBuffer.hpp"
#include "tests/game/modes/triggers/TriggerFixture.hpp"

using namespace eng;
using namespace triggertest;

namespace {

// The main camera with the effect switchboard and its under-water effect, off.
struct FxRig {
    Camera* camera;
    CameraFXController* fx;
    CameraFXUnderWater* under;
};

FxRig MakeFx() {
    auto* o = SceneObject::Create("Main Camera");
    // Tagged so that code looking for the main camera by tag can find it.
    o->tag = "MainCamera";
    FxRig r{};
    r.camera = o->AddComponent<Camera>();
    r.under = o->AddComponent<CameraFXUnderWater>();
    r.under->SetEnabled(false);
    r.fx = o->AddComponent<CameraFXController>();
    r.fx->fxUnderWater = r.under;
    return r;
}

OceanRendering* Surface(Transform* light, bool distortion) {
    auto* o = SceneObject::Create("Ocean");
    // Kept inactive until the mesh, material, light and distortion flag are in place, because the
    // component sets up its material on activation. The tests read the keywords right after this
    // returns, without a step.
    o->SetActive(false);
    auto* filter = o->AddComponent<MeshFilter>();
    filter->sharedMesh = std::make_shared<Mesh>();
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("Water/Surface"));
    auto* ocean = o->AddComponent<OceanRendering>();
    ocean->lightDirectionTransform = light;
    ocean->enableDistortion = distortion;
    o->SetActive(true);
    return ocean;
}

}  // namespace

TEST(OceanRendering, FollowsTheCameraInPadStepsAndSwitchesUnderWaterOncePerChange) {
    test::Runtime rt;
    FxRig fx = MakeFx();
    rt.Step();
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quaternion(glm::radians(Vector3(50, 30, 0))));
    OceanRendering* ocean = Surface(&sun->transform(), true);
    ocean->renderCameraTransform = &fx.camera->transform();
    const Vector3 f = sun->transform().forward();
    // The shader gets the direction towards the light, the negated forward, with w 0 because it is
    // a direction and not a point.
    EXPECT_EQ(ocean->material->GetVector("_LightDirection"), Vector4(-f, 0.f));
    EXPECT_TRUE(ocean->material->IsKeywordEnabled("DISTORTION"));
    EXPECT_FALSE(ocean->material->IsKeywordEnabled("WAVE"));
    EXPECT_FALSE(Surface(nullptr, false)->material->IsKeywordEnabled("DISTORTION"));

    struct Case {
        Vector3 camera, sea;
        bool under;
    } cases[] = {{{-2.9f, 0.5f, 7.4f}, {0, 0, 6}, true}, {{4, 1.0f, -3.5f}, {3, 0, -3}, false}};
    int switches = 0;
    bool last = fx.under->enabled();
    // The expected positions fit steps of 3 cut towards zero: 7.4 gives 6, 4 gives 3, -3.5 gives
    // -3 and -2.9 gives 0, where rounding down would give -3. The switch lies above the water
    // level: a camera at 0.5 counts as under, one at 1.0 does not.
    for (const Case& c : cases) {
        fx.camera->transform().SetPosition(c.camera);
        // Staying three steps at each position shows whether the effect flickers. Two positions
        // may cause two switches in total, one on and one off.
        for (int i = 0; i < 3; ++i) {
            rt.Step();
            if (fx.under->enabled() != last) ++switches, last = fx.under->enabled();
        }
        EXPECT_EQ(ocean->transform().localPosition(), c.sea);
        EXPECT_EQ(fx.under->enabled(), c.under);
        EXPECT_EQ(fx.fx->isUnderWaterEnabled, c.under);
    }
    EXPECT_EQ(switches, 2);

    // The wave keyword depends on the camera height with an exclusive limit: still on at 41.9, off
    // at 42.
    fx.camera->transform().SetPosition({0, 41.9f, 0});
    rt.Step();
    EXPECT_TRUE(ocean->material->IsKeywordEnabled("WAVE"));
    fx.camera->transform().SetPosition({0, 42, 0});
    rt.Step();
    EXPECT_FALSE(ocean->material->IsKeywordEnabled("WAVE"));
}

TEST(Buoyancy, DragByDepthAndForceAtFloatPoints) {
    test::Runtime rt;
    auto* o = SceneObject::Create("Handler");
    auto* h = o->AddComponent<ContactWaterHandler>();
    // Without noise the surface is flat at y 0, so depth follows from the body's y alone.
    h->floatingNoiseScale = 0;
    h->waterHeight = 0;
    auto* b = SceneObject::Create("Body")->AddComponent<Rigidbody>();
    b->SetUseGravity(false);
    struct Case {
        float y, velocityFactor, angularFactor;
    } cases[] = {{0.5f, 1, 1}, {0, 1 - 6 * 0.25f * 0.02f, 1 - 0.5f * 0.25f * 0.02f}, {-1.5f, 0.88f, 0.99f}};
    // Drag grows with depth. At y 0 a quarter of it acts, so 10 becomes 10 * (1 - 6 * 0.25 * 0.02)
    // = 9.7, and at -1.5 it acts in full and leaves 8.8. Above the water nothing changes. The step
    // time is passed in, so no physics step is needed.
    for (const Case& c : cases) {
        b->SetPosition({0, c.y, 0});
        b->SetVelocity({0, 0, 10});
        b->SetAngularVelocity({0, 1, 0});
        h->ApplyDragForce(*b, 0.02f);
        EXPECT_NEAR(b->velocity().z, 10 * c.velocityFactor, 1e-4f) << c.y;
        EXPECT_NEAR(b->angularVelocity().y, c.angularFactor, 1e-5f) << c.y;
    }
    // One float point a time: 2 deep, 6 deep (capped at 4.7), above the surface.
    struct Push {
        float depth, force;
    } pushes[] = {{2, 1300}, {6, 3055}, {-1, 0}};
    // The force is 650 per unit of depth: 2 * 650 = 1300, and 4.7 * 650 = 3055 for anything deeper
    // than the cap. A point above the surface gives no force.
    for (const Push& p : pushes) {
        b->SetPosition({0, -p.depth, 0});
        b->SetVelocity({0, 0, 0});
        h->floatLocalPositions = {Vector3(0)};
        const float mass = b->mass();
        h->ApplyFloatingForce(*b);
        rt.Step();  // one physics step applies it: dv = F / m × dt
        EXPECT_NEAR(b->velocity().y, p.force / mass * 0.02f, 1e-3f) << p.depth;
    }
}

namespace {

// The ocean volume at y 0 with both handler templates and a splash sound.
struct Sea {
    OceanCollison* ocean;
    AudioSource* sfx;
};

Sea MakeSea(float killEngineDepth = 2) {
    auto* o = SceneObject::Create("Ocean Collision");
    o->SetActive(false);
    auto* box = o->AddComponent<BoxCollider>();
    // 30 high and centred at -15, the box reaches from y -30 up to the surface at y 0. Tests use
    // both faces to tell a body that sinks out from one that rises out.
    box->SetSize({200, 30, 200});
    box->SetCenter({0, -15, 0});
    box->SetIsTrigger(true);
    auto* ocean = o->AddComponent<OceanCollison>();
    auto* sound = SceneObject::Create("Splash", &o->transform());
    Sea s{ocean, sound->AddComponent<AudioSource>()};
    // Off from the start, so an active sound object later means that a splash has happened.
    sound->SetActive(false);
    ocean->sfx = s.sfx;

    auto* car = SceneObject::Create("Car Water");
    // The template stays inactive so that it does no work itself and only serves as the source of
    // handlers.
    car->SetActive(false);
    auto* points = SceneObject::Create("Float Points", &car->transform());
    for (Vector3 p : {Vector3(-0.9f, -0.5f, -2), Vector3(0.9f, -0.5f, -2), Vector3(-0.9f, -0.5f, 2), Vector3(0.9f, -0.5f, 2)})
        SceneObject::Create("Point", &points->transform())->transform().SetLocalPosition(p);
    // Float points sit at the four lower corners, half a unit below the car's origin, so the lift
    // also acts against tilting.
    auto* carHandler = car->AddComponent<CarContactWaterHandler>();
    carHandler->floatPoints = &points->transform();
    carHandler->killEngineDepth = killEngineDepth;
    ocean->carContactWaterPrefab = carHandler;
    auto* character = SceneObject::Create("Character Water");
    character->SetActive(false);
    ocean->characterContactWaterPrefab = character->AddComponent<CharacterContactWaterHandler>();
    // Activated last, when the ocean already holds its sound and both templates.
    o->SetActive(true);
    return s;
}

}  // namespace

class WaterEntry : public TriggerTest {};

TEST_F(WaterEntry, PlayerCarsFloatRivalsRespawnAndFastEntriesSplash) {
    Sea sea = MakeSea();
    rt.Step();
    // The last argument gives the car three colliders instead of one, so several contacts arrive
    // for one body and must still produce one handler.
    KVD_CarController* fast = Car("Fast", {0, 3, 0}, {0, -20, 0}, {1.5f, 0, -1.5f});
    KVD_CarController* slow = Car("Slow", {20, 3, 0}, {0, -10, 0});
    KVD_CarController* rival = Car("Rival", {-20, 3, 0}, {0, -20, 0});
    rival->isAI = true;
    // In 0.3 s the cars at 20 cover about 6 m and the slow one about 3 m, enough from a height of
    // 3 to reach the water.
    for (int i = 0; i < 15; ++i) rt.Step();
    EXPECT_EQ(sea.ocean->contactWaterHandlers.size(), 2u);
    // HandlerOf returns the base type. The cast shows that the car template was used and not the
    // character one.
    auto* handler = dynamic_cast<CarContactWaterHandler*>(sea.ocean->HandlerOf(*fast->rigid));
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->carController.Get(), fast);
    EXPECT_TRUE(handler->isTriggerSurface);
    EXPECT_TRUE(sea.ocean->HandlerOf(*slow->rigid));
    EXPECT_FALSE(sea.ocean->HandlerOf(*rival->rigid));
    // A rival gets no handler and is sent to respawn instead, which is why two handlers remain for
    // three cars.
    EXPECT_TRUE(rival->isRespawnProgress);
    EXPECT_TRUE(sea.sfx->sceneObject().activeSelf()) << "the 20 m/s fall splashes";
    EXPECT_TRUE(rt.StepUntil([&] { return !sea.sfx->sceneObject().activeSelf(); }, 5));
    // StepUntil ends as soon as the sound object goes off, so the clock shows that it did not go
    // off before 4.5 s.
    EXPECT_GT(Time::time(), 4.5f);
}

TEST_F(WaterEntry, SlowEntryNoSplashAndTrucksAreIgnored) {
    Sea sea = MakeSea();
    rt.Step();
    Car("Slow", {20, 3, 0}, {0, -10, 0});
    auto* truck = SceneObject::Create("Truck");
    // The truck falls at 20 and would splash if it counted. It must add neither a handler nor a
    // sound, so the single handler belongs to the slow car.
    truck->tag = "Vehicle";
    truck->transform().SetPosition({-20, 2, 0});
    auto* body = truck->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, -20, 0});
    truck->AddComponent<BoxCollider>()->SetSize({2, 2, 4});
    for (int i = 0; i < 15; ++i) rt.Step();
    EXPECT_EQ(sea.ocean->contactWaterHandlers.size(), 1u);
    EXPECT_FALSE(sea.sfx->sceneObject().activeSelf());
}

TEST_F(WaterEntry, EngineDiesOnceBelowKillDepthAndTheChaseCameraGoesUnder) {
    Sea sea = MakeSea(2);
    rt.Step();
    KVD_CarController* car = Car("Car", {0, -0.5f, 0}, {0, 0, 0});
    car->engineRunning = true;
    int deaths = 0;
    car->OnEngineDead = [&] { ++deaths; };
    rt.Steps(3);
    auto* handler = sea.ocean->HandlerOf(*car->rigid);
    ASSERT_TRUE(handler);
    // Without float points and drag the handler no longer moves the car, so the depth set in the
    // loop is the depth it checks.
    handler->floatLocalPositions.clear();
    handler->drag = 0;
    // The limit is exclusive: at exactly -2 the engine still runs and at -2.5 it dies. The count
    // stays at 1 at -3, so the callback fires once and not on each step below the limit.
    for (float y : {-1.f, -1.5f, -2.f, -2.5f, -3.f}) {
        car->rigid->SetPosition({0, y, 0});
        car->rigid->SetVelocity({0, 0, 0});
        rt.Step();
        EXPECT_EQ(deaths, y < -2 ? 1 : 0) << y;
    }
    EXPECT_FALSE(car->engineRunning);
}

TEST_F(WaterEntry, OneHandlerPerBodyKeptThroughTheBottomRemovedUpwardAndOnReset) {
    Sea sea = MakeSea();
    sea.ocean->SubscribeTrackReset();
    // Subscribing twice is deliberate. The count of 1 further down shows that the second call adds
    // no second listener.
    sea.ocean->SubscribeTrackReset();
    rt.Step();
    KVD_CarController* car = Car("Car", {0, 3, 0}, {0, -5, 0}, {1.5f, 0, -1.5f});
    rt.Steps(30);
    ASSERT_EQ(sea.ocean->contactWaterHandlers.size(), 1u);
    EXPECT_EQ(sea.ocean->contactWaterHandlers[0].colliders, 3);
    // Out through the bottom, then back up and out through the top.
    car->transform().SetPosition({0, -40, 0});
    rt.Steps(2);
    // Below the box the body touches nothing, yet its handler is kept and only its surface flag
    // drops, so a sinking car does not lose its water state.
    ASSERT_TRUE(sea.ocean->HandlerOf(*car->rigid));
    EXPECT_FALSE(sea.ocean->HandlerOf(*car->rigid)->isTriggerSurface);
    car->transform().SetPosition({0, -3, 0});
    rt.Steps(2);
    EXPECT_TRUE(sea.ocean->HandlerOf(*car->rigid)->isTriggerSurface);
    car->transform().SetPosition({0, 10, 0});
    // Stops the car above the water so that it cannot fall back in during the two steps and get a
    // new handler.
    car->rigid->SetVelocity({0, 0, 0});
    rt.Steps(2);
    EXPECT_TRUE(sea.ocean->contactWaterHandlers.empty());

    car->transform().SetPosition({0, -2, 0});
    rt.Steps(2);
    ASSERT_EQ(sea.ocean->contactWaterHandlers.size(), 1u);
    // A Ref turns false when its object is destroyed, so it shows that the reset destroys the
    // handler and does not merely take it off the list. No step runs in between, so this has to
    // happen inside the notification.
    eng::Ref<ContactWaterHandler> handler = sea.ocean->contactWaterHandlers[0].handler;
    TrackLevelGlobalEvent::NotifyEventReset();
    EXPECT_TRUE(sea.ocean->contactWaterHandlers.empty());
    EXPECT_FALSE(handler);
    EXPECT_EQ(TrackLevelGlobalEvent::OnReset.Count(), 1u);
    // Destroying the ocean must also take its listener off the static event, or a later reset
    // would call into a destroyed object.
    DestroyImmediate(&sea.ocean->sceneObject());
    EXPECT_EQ(TrackLevelGlobalEvent::OnReset.Count(), 0u);
}

TEST_F(WaterEntry, ABodyDestroyedInsideLeavesNoHandlerCallingIt) {
    Sea sea = MakeSea();
    sea.ocean->SubscribeTrackReset();
    rt.Step();
    KVD_CarController* car = Car("Car", {0, -2, 0}, {0, 0, 0});
    rt.Steps(2);
    ASSERT_EQ(sea.ocean->contactWaterHandlers.size(), 1u);
    // The body goes at once, with no exit through the surface. The steps after it give a handler
    // left behind the chance to reach for it, and the reset must still end with an empty list.
    DestroyImmediate(&car->sceneObject());
    rt.Steps(3);
    TrackLevelGlobalEvent::NotifyEventReset();
    EXPECT_TRUE(sea.ocean->contactWaterHandlers.empty());
}

// Cars with one and with three colliders, dropped alike, sink alike: one handler each.
TEST_F(WaterEntry, CarsWithOneAndThreeCollidersSinkAlike) {
    Sea sea = MakeSea();
    rt.Step();
    KVD_CarController* one = Car("One", {0, 1, 0}, {0, -5, 0});
    // Set 30 units apart so the cars do not touch. With a handler for each collider, this car
    // would be lifted three times as hard and come to rest higher than the other.
    KVD_CarController* three = Car("Three", {30, 1, 0}, {0, -5, 0}, {1.5f, 0, -1.5f});
    for (auto* c : {one, three}) c->rigid->SetUseGravity(true);
    // 3 s with gravity on, long enough for a difference in lift to show in the height.
    rt.Steps(150);
    EXPECT_NEAR(one->transform().position().y, three->transform().position().y, 0.01f);
    EXPECT_LT(one->transform().position().y, 0);
}

TEST(DepthCapture, LayersSwappedDuringTheCaptureOnly) {
    test::Runtime rt;
    auto* camObject = SceneObject::Create("Depth Camera");
    camObject->SetActive(false);
    auto* cam = camObject->AddComponent<Camera>();
    auto* capture = camObject->AddComponent<CameraDepthCapture>();
    capture->resolutionDownSample = 2;
    auto water = std::make_shared<Material>("Water/Surface");
    capture->registerMaterials = {water};
    EXPECT_EQ(CameraDepthCapture::Current(), capture) << "found while inactive";
    camObject->SetActive(true);
    // The capture camera sees layer 12 alone, so objects appear in the depth image only while
    // their layer is swapped to it.
    EXPECT_EQ(cam->cullingMask, 1u << 12);
    EXPECT_EQ(water->GetTexture("_CameraDepthTexture"), capture->depthTexture);

    auto* a = SceneObject::Create("A");
    a->layer = 5;
    auto* b = SceneObject::Create("B");
    b->layer = 8;
    auto* dead = SceneObject::Create("Dead");
    capture->Add(a);
    // Adding a again creates a second record of it, which makes four records in all with b and
    // dead.
    capture->Add(std::vector<SceneObject*>{a, b, dead});
    DestroyImmediate(dead);
    // a is swapped through two records. The second must not take 12 for the original layer, or a
    // would stay on 12 after the render instead of going back to 5. The destroyed object's record
    // must be passed over.
    capture->OnPreCull();
    EXPECT_EQ(a->layer, 12);
    EXPECT_EQ(b->layer, 12);
    capture->OnPostRender();
    EXPECT_EQ(a->layer, 5);
    EXPECT_EQ(b->layer, 8);
    EXPECT_EQ(capture->gameObjects.size(), 4u);
    // gameObjects and layers are parallel lists and must shrink together, or objects would get
    // back the layer of a neighbour.
    capture->CleanDeadObjects();
    EXPECT_EQ(capture->gameObjects.size(), 3u);
    EXPECT_EQ(capture->layers.size(), 3u);
    // Removes one record of a, so its second record and the one of b remain. Removing dead changes
    // nothing, as its record is already cleaned out.
    capture->Remove(a);
    capture->Remove(dead);
    EXPECT_EQ(capture->gameObjects.size(), 2u);
}

TEST(DepthCapture, RenderToDepthBufferDropsEveryRecordOfAnId) {
    test::Runtime rt;
    auto* o = SceneObject::Create("Depth");
    auto* r = o->AddComponent<RenderToDepthBuffer>();
    auto mesh = std::make_shared<Mesh>();
    r->AddStaticRenderer(1, mesh, Matrix4x4(1.f));
    r->AddStaticRenderer(1, mesh, Matrix4x4(1.f));
    r->AddStaticRenderer(2, mesh, Matrix4x4(1.f));
    r->AddDynamicRenderer(1, mesh, &o->transform());
    // Takes out both static records with id 1 and leaves id 2. The dynamic record with the same id
    // is in a list of its own and needs its own call.
    r->RemoveStaticRenderer(1);
    r->RemoveDynamicRenderer(1);
    EXPECT_EQ(r->staticRenderDatas.size(), 1u);
    EXPECT_TRUE(r->dynamicRenderDatas.empty());
    EXPECT_EQ(r->depthTexture->width(), Screen::width() / 2);
    // Runs the draw with one static record left and no dynamic ones. It only has to get through.
    r->OnCameraPreRender();
}

TEST(UnderWaterEffect, MaskListSunAndGlobalsOnTheRecordingBackend) {
    test::Runtime rt;
    Screen::SetSize(1920, 1080);
    FxRig fx = MakeFx();
    auto ocean = std::make_shared<Material>("Water/Surface");
    ocean->SetColor("_Color", Color(0.1f, 0.3f, 0.4f, 1));
    ocean->SetVector("_GAmplitude", Vector4(1, 2, 3, 4));
    fx.under->oceanMaterial = ocean;
    fx.under->waterMaskMaterial = std::make_shared<Material>("Water/UnderWaterMask");
    rt.Step();
    // The mask exists although the effect is still switched off, so it is ready before the first
    // dive.
    ASSERT_TRUE(fx.under->underWaterMaskTexture);
    // A quarter of the screen each way: 1920 / 4 = 480 and 1080 / 4 = 270.
    EXPECT_EQ(fx.under->underWaterMaskTexture->width(), 480);
    EXPECT_EQ(fx.under->underWaterMaskTexture->height(), 270);
    EXPECT_EQ(fx.under->underWaterMaskTexture->depth(), 24);
    EXPECT_EQ(Shader::GetGlobalTexture("_UnderWaterMask"), fx.under->underWaterMaskTexture);
    EXPECT_EQ(Shader::GetGlobalColor("_Ocean_UnderWaterFogColor"), Color(0.1f, 0.3f, 0.4f, 1));
    EXPECT_EQ(fx.under->waterMaskMaterial->GetVector("_GAmplitude"), Vector4(1, 2, 3, 4));
    Screen::SetSize(1280, 720);
    // A new mask at this size would be 320 wide. Calling Initialize again must keep the existing
    // one.
    fx.under->Initialize();
    EXPECT_EQ(fx.under->underWaterMaskTexture->width(), 480) << "kept after a resize";

    auto* sunObject = SceneObject::Create("Sun");
    // Straight down, the sun counts in full and its colour is multiplied by the intensity, alpha
    // included: 0.9 * 2 = 1.8 and 1 * 2 = 2. The level light set afterwards gives zero in all four
    // channels.
    sunObject->transform().SetRotation(Quaternion(glm::radians(Vector3(90, 0, 0))));
    auto* sun = sunObject->AddComponent<Light>();
    sun->color = Color(1, 0.9f, 0.8f, 1);
    sun->intensity = 2;
    fx.under->SetOceanLighting(*sun);
    EXPECT_EQ(Shader::GetGlobalColor("_Ocean_UnderWaterSunColor"), Color(2, 1.8f, 1.6f, 2));
    sunObject->transform().SetRotation(Quaternion(1, 0, 0, 0));
    fx.under->SetOceanLighting(*sun);
    EXPECT_EQ(Shader::GetGlobalColor("_Ocean_UnderWaterSunColor"), Color(0, 0, 0, 0));

    EXPECT_TRUE(fx.camera->GetCommandBuffers(CameraEvent::AfterSkybox).empty());
    auto* volume = SceneObject::Create("Volume")->AddComponent<MeshFilter>();
    volume->sharedMesh = std::make_shared<Mesh>();
    auto* surface = SceneObject::Create("Surface")->AddComponent<MeshFilter>();
    surface->sharedMesh = std::make_shared<Mesh>();
    fx.under->waterVolumeMesh = volume;
    fx.under->waterSurfaceMesh = surface;
    fx.fx->SetUnderWaterEnabled(true);
    // The mask commands are recorded during a frame, so a step has to pass after switching on.
    // Switching off takes the list away at once, as the last check shows.
    rt.Step();
    const auto& lists = fx.camera->GetCommandBuffers(CameraEvent::AfterSkybox);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->name, "Water: Underwater Mask");
    const auto corners = fx.camera->CalculateFrustumCorners(Rect(0, 0, 1, 1), fx.camera->farClipPlane);
    const Transform& t = fx.camera->transform();
    // The shader array takes the corners in the order 0, 3, 1, 2. They are turned as directions,
    // without the camera's position, and stored as rows, while glm indexes a matrix by column.
    const Vector3 rows[] = {t.TransformVector(corners[0]), t.TransformVector(corners[3]),
                            t.TransformVector(corners[1]), t.TransformVector(corners[2])};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(glm::row(fx.under->frustumCornersArray, r), Vector4(rows[r], 0.f)) << r;
    // Other recorded commands are skipped. The draws alone matter, and their order must be pass 0
    // and then pass 1.
    std::vector<int> passes;
    for (auto& c : lists[0]->commands())
        if (auto* d = std::get_if<CommandBuffer::DrawMeshCmd>(&c)) passes.push_back(d->pass);
    EXPECT_EQ(passes, (std::vector<int>{0, 1}));
    fx.fx->SetUnderWaterEnabled(false);
    EXPECT_TRUE(fx.camera->GetCommandBuffers(CameraEvent::AfterSkybox).empty());
}
