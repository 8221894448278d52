/*
 * Registers two scenes that differ only in which ad overlay they raise. Each scene function lays
 * down a camera and a titled canvas, then the ad controller, and last a trigger object whose Start
 * makes one static call on the controller class. The controller is created before the trigger, so
 * it is already in the scene when that call comes.
 */
#include "content/AdsOverlayScene.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ads/MDRController.hpp"

namespace content {
namespace {
using namespace eng;

void BuildBackdrop() {
    auto* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.53f, 0.75f, 0.95f, 1);

    auto* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* labelObject = SceneObject::Create("Title", &canvasObject->transform());
    auto* rect = labelObject->AddComponent<RectTransform>();
    rect->SetSizeDelta({900, 120});
    rect->SetAnchoredPosition({0, 300});
    auto* text = labelObject->AddComponent<Text>();
    text->text = "Garage";
    text->fontSize = 72;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(0.1f, 0.1f, 0.2f, 1);
}

// Raises the overlay once the scene runs, as an ad request would.
class OverlayTrigger : public Behaviour {
public:
    bool toast = false;
    // The overlay is raised here and not in the scene function, so the whole scene is built first
    // and the toast flag has its final value.
    void Start() override {
        if (toast) Mediora::MDRController::Message(Mediora::MDRController::kNotReadyMessage);
        else Mediora::MDRController::ShowLoadingShield();
    }
};

void BuildController() {
    auto* object = SceneObject::Create("MDRController");
    auto* controller = object->AddComponent<Mediora::MDRController>();
    // This controller gets no network templates and no ad list; the trigger calls its static
    // methods directly.
    controller->initializationOnStart = false;
}

}  // namespace

void RegisterAdsOverlayScenes() {
    SceneManager::RegisterNamed("AdsShield", [](Scene&) {
        BuildBackdrop();
        BuildController();
        SceneObject::Create("OverlayTrigger")->AddComponent<OverlayTrigger>();
    });
    SceneManager::RegisterNamed("AdsToast", [](Scene&) {
        BuildBackdrop();
        BuildController();
        // AddComponent returns before the flag is set, so it may be read from Start onwards but
        // not while the component is being added.
        SceneObject::Create("OverlayTrigger")->AddComponent<OverlayTrigger>()->toast = true;
    });
}

}  // namespace content
