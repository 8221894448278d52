/*
 * Assembles a camera rig from two objects: an outer pivot that carries the orbit logic, and a
 * child that carries the lens, the trigger probe and the collision component. The child is
 * finished first, because the orbit component is then handed its transform and its collision
 * component. The new rig takes the place of whatever CameraHandleManager held as its character
 * camera.
 */
#include "content/characters/CharacterCameraRig.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/vehicle/camera/CameraCollision.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"

namespace content {

using namespace eng;

TPSCamera* BuildCharacterCameraRig(Color background) {
    auto* pivot = SceneObject::Create("TPSCamera");
    auto* camObject = SceneObject::Create("Main Camera", &pivot->transform());
    camObject->tag = "MainCamera";
    camObject->layer = GameLayers::IgnoreRaycast;  // the walker's and the camera's own rays pass it
    auto* camera = camObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    camera->fieldOfView = 55;
    camera->depth = 1;  // over a scene's overview camera while both are on
    auto* probe = camObject->AddComponent<SphereCollider>();
    probe->SetRadius(0.3f);
    probe->SetIsTrigger(true);
    // Kinematic, so gravity and contacts don't push the camera about; its position stays with the
    // transforms.
    camObject->AddComponent<Rigidbody>()->SetIsKinematic(true);
    camObject->AddComponent<CameraCollision>();
    auto* tps = pivot->AddComponent<TPSCamera>();
    tps->cameraTransform = &camObject->transform();
    tps->cameraCollision = camObject->GetComponent<CameraCollision>();
    tps->clampPitchOnAir = {-30, 60};
    tps->clampPitchUnderWater = {-10, 30};
    CameraHandleManager::tpsCamera = tps;
    return tps;
}

}  // namespace content
