/*
 * Builds what a player needs around a truck: a chase camera and a canvas of touch pads. The two
 * functions do not depend on each other; one takes the truck's body and the other its input, and
 * both accept null and still return a complete object.
 */
#include "content/vehicle/TruckRig.hpp"

#include "content/vehicle/DrivingRig.hpp"
#include "content/UiElements.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/PressRelay.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "game/vehicle/camera/KVDCameraController.hpp"

using namespace eng;

namespace content {

KVDCameraController* BuildTruckCamera(Rigidbody* target) {
    auto* root = SceneObject::Create("KVDCameraController");
    auto* anti = BuildCameraPivot(*root);
    auto* rig = root->AddComponent<KVDCameraController>();
    rig->cameraPivotTransform = &anti->transform();
    // Relies on BuildCameraPivot putting the camera first among the pivot's children.
    rig->cameraTransform = anti->transform().GetChild(0);
    rig->cameraCollision = anti;
    rig->distance = 8;
    rig->height = 3.6f;
    // Passes on the distance and height just set, so it has to come after them.
    rig->SetCameraPosition(rig->side, rig->height, rig->distance);
    rig->SetTarget(target);
    if (target) rig->Blend(target->transform().forward());
    return rig;
}

SceneObject* BuildTruckControls(TruckInput* input) {
    auto* canvasObject = content::ScreenCanvas("Truck Controls", 5);
    canvasObject->AddComponent<CanvasGroup>();
    Transform& root = canvasObject->transform();
    const Color pad(0.1f, 0.12f, 0.18f, 0.55f);
    // Steering is offset from the left corner and the pedals from the right one, so each group
    // keeps to its own side when the canvas width changes.
    auto* left = HoldPad("Left", root, {0, 0}, {170, 170}, {220, 220}, pad, "<");
    auto* right = HoldPad("Right", root, {0, 0}, {430, 170}, {220, 220}, pad, ">");
    auto* brake = HoldPad("Brake", root, {1, 0}, {-470, 150}, {200, 180}, Color(0.55f, 0.1f, 0.1f, 0.6f), "BRAKE");
    auto* gas = HoldPad("Gas", root, {1, 0}, {-190, 190}, {230, 300}, Color(0.1f, 0.45f, 0.15f, 0.6f), "GAS");
    auto* handbrake = HoldPad("Handbrake", root, {1, 0}, {-720, 130}, {180, 140}, pad, "HB");
    if (input) {
        input->gasButton = gas;
        input->brakeButton = brake;
        input->leftButton = left;
        input->rightButton = right;
        input->handbrakeButton = handbrake;
    }
    return canvasObject;
}

}  // namespace content
