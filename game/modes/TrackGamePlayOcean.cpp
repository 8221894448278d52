/*
 * Chooses between sea and fallout for a level and ties the water effects to the sea. A fallout
 * level has the sea and depth capture switched off and gets no further setup. Otherwise the
 * surface receives the camera, the underwater effect receives the sun, height and meshes, and the
 * volume is subscribed to track resets.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSettings.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "game/water/CameraDepthCapture.hpp"
#include "game/water/OceanCollison.hpp"
#include "game/water/OceanRendering.hpp"

void TrackGamePlay::SetUpOcean(TrackLevel& level) {
    auto& settings = eng::RenderSettings::Current();
    if (level.skyboxMaterial) settings.skybox = level.skyboxMaterial;
    eng::SceneObject* oceanObject = level.ocean ? &level.ocean->sceneObject() : nullptr;
    CameraDepthCapture* capture = CameraDepthCapture::Current();
    // A Ramp level with its own sky falls out through its planes, not into the sea.
    const bool fallout = gameMode == BrontixMode::Ramp && level.falloutGroup && level.skyboxMaterial;
    if (auto* group = level.falloutGroup.Get()) group->SetActive(fallout);
    if (oceanObject) oceanObject->SetActive(!fallout);
    if (capture) capture->sceneObject().SetActive(!fallout);
    // The level's own sky takes precedence; the manager's ocean sky fills in only when the level
    // has none.
    if (!fallout && !level.skyboxMaterial && oceanSkyboxMaterial) settings.skybox = oceanSkyboxMaterial;
    if (fallout) return;

    // The manager's camera is preferred to the main one. With neither, the camera links are left
    // alone, but the underwater lighting and meshes are still set.
    eng::Camera* main = camera.Get() ? camera.Get() : eng::Camera::main();
    if (OceanRendering* surface = level.GetOceanRendering()) {
        if (main) surface->renderCameraTransform = &main->transform();
        CameraFXController* fx = CameraFXController::Current();
        if (CameraFXUnderWater* under = fx ? fx->fxUnderWater.Get() : nullptr) {
            if (auto* sun = level.directionLight.Get()) under->SetOceanLighting(*sun);
            under->SetOceanSurfaceHeight(surface->positionY);
            under->waterVolumeMesh = surface->GetOceanVolumeMeshFilter();
            under->waterSurfaceMesh = surface->GetOceanSurfaceMeshFilter();
        }
    }
    if (OceanCollison* volume = level.GetOceanCollision()) {
        if (auto* foam = volume->waterFoamCapture.Get(); foam && main) foam->replicateCamera = main;
        volume->SubscribeTrackReset();
    }
}
