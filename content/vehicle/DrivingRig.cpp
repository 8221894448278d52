/*
 * Assembles the chase camera and the touch HUD for a car and wires them to their controllers. The
 * camera side builds a pivot with a collision probe, hangs the main camera under it, adds the
 * screen effects and publishes the rig through CameraHandleManager. The HUD side creates pads and
 * labels on one canvas, hands them to KVDUIController, and routes presses to it through weak
 * references. The keyboard component receives the same pads, and the car is bound last, when the
 * widgets are in place.
 */
#include "content/vehicle/DrivingRig.hpp"

#include <memory>
#include <string>

#include "content/track/TrackMeshes.hpp"
#include "content/UiElements.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PressRelay.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVDUIKeyboard.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"
#include "game/vehicle/camera/ScreenShake.hpp"

using namespace eng;

namespace content {
namespace {

Text* Label(const std::string& name, Transform& parent, const std::string& text, int size, Vector2 anchor = {0.5f, 0.5f},
            Vector2 position = {0, 0}, Vector2 box = {260, 90}) {
    auto* t = Element(name, parent, anchor, position, box)->sceneObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

// A round-cornered-looking pad: a tinted image with its caption.
Image* Pad(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size, Color color,
           const std::string& caption) {
    auto* rt = Element(name, parent, anchor, position, size);
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->color = color;
    // The caption keeps Label's default 260 by 90 box whatever the pad's size, so captions have to
    // be short.
    Label("Caption", rt->transform(), caption, 40);
    return image;
}

// For actions that fire once per click; controls that need both press and release use HoldPad
// instead.
Button* ClickPad(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size,
                 Color color, const std::string& caption) {
    auto* image = Pad(name, parent, anchor, position, size, color, caption);
    auto* b = image->sceneObject().AddComponent<Button>();
    b->targetGraphic = image;
    return b;
}

}  // namespace

// The relay comes back without a handler; the caller sets OnPress, which receives true on press
// and false on release.
PressRelay* HoldPad(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size,
                    Color color, const std::string& caption) {
    return Pad(name, parent, anchor, position, size, color, caption)->sceneObject().AddComponent<PressRelay>();
}

CameraCollision* BuildCameraPivot(SceneObject& root) {
    auto* pivot = SceneObject::Create("Pivot", &root.transform());
    // The probe keeps the camera out of walls. The car it follows and the level's trigger volumes are
    // no walls: pulled onto its own car's body the camera would stay inside it.
    pivot->layer = GameLayers::Camera;
    // These settings belong to the layer pairs, not to this pivot, so they hold for everything
    // else on those layers too.
    Physics::IgnoreLayerCollision(GameLayers::Camera, GameLayers::Vehicle);
    Physics::IgnoreLayerCollision(GameLayers::Camera, GameLayers::IgnoreRaycast);
    auto* trigger = pivot->AddComponent<SphereCollider>();
    trigger->SetRadius(0.4f);
    trigger->SetIsTrigger(true);
    // Kinematic, so gravity and contacts do not move the pivot; its position is left to the rig.
    pivot->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* anti = pivot->AddComponent<CameraCollision>();
    anti->offset = 0.3f;

    // The camera has to stay the pivot's first child, because BuildChaseCamera fetches it with
    // GetChild(0).
    auto* camObject = SceneObject::Create("Main Camera", &pivot->transform());
    camObject->tag = "MainCamera";
    auto* camera = camObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->fieldOfView = 60;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 2500;
    return anti;
}

// With a null car the rig is still built and registered, and only the blend toward the car's
// heading is skipped.
KVDCamera* BuildChaseCamera(KVD_CarController* car) {
    auto* root = SceneObject::Create("KVDCamera");
    auto* anti = BuildCameraPivot(*root);
    auto* pivot = &anti->sceneObject();
    auto* camObject = &pivot->transform().GetChild(0)->sceneObject();
    auto* camera = camObject->GetComponent<Camera>();

    auto bloom = std::make_shared<Material>("Hidden/Bloom");
    auto* under = camObject->AddComponent<CameraFXUnderWater>();
    under->SetEnabled(false);
    auto* wasted = camObject->AddComponent<CameraFXWasted>();
    // Same shader as the boost pass but a separate instance, so values set on it do not reach the
    // material that boost and nitro share.
    wasted->material = std::make_shared<Material>("Hidden/Bloom");
    wasted->SetEnabled(false);
    auto* boost = camObject->AddComponent<CameraFXBoost>();
    boost->material = bloom;
    boost->intensity = 1.5f;
    // A pulse that peaks at 20 percent of its span and then fades. The zero tangents flatten it at
    // each key, so it passes 0.5 at 0.1 on the way up and at 0.6 on the way down.
    boost->curve = AnimationCurve{Keyframe{0, 0, 0, 0}, Keyframe{0.2f, 1, 0, 0}, Keyframe{1, 0, 0, 0}};
    boost->SetEnabled(false);
    auto* nitro = camObject->AddComponent<CameraFXBoost>();
    nitro->material = bloom;  // one material: the nitro pulse shows through the boost pass
    nitro->intensity = 1.2f;
    // Unlike the boost pulse this one holds full strength, from 0.1 to 0.9 of its span.
    nitro->curve = AnimationCurve{Keyframe{0, 0, 0, 0}, Keyframe{0.1f, 1, 0, 0}, Keyframe{0.9f, 1, 0, 0},
                                   Keyframe{1, 0, 0, 0}};
    nitro->SetEnabled(false);
    auto* fx = camObject->AddComponent<CameraFXController>();
    fx->fxUnderWater = under;
    fx->fxWasted = wasted;
    // Boost and nitro are two components of one type on the same object, so a lookup by type could
    // not tell them apart; they are assigned explicitly.
    fx->fxBoosted = boost;
    fx->fxNitro = nitro;
    camObject->AddComponent<ScreenShake>();

    auto* rig = root->AddComponent<KVDCamera>();
    rig->cameraPivotTransform = &pivot->transform();
    rig->cameraTransform = &camObject->transform();
    rig->cameraCollision = anti;
    rig->onAirClampPitch = {-20, 45};
    rig->underWaterClampPitch = {-10, 25};
    // Starts and ends at zero, so the shake leaves no offset behind.
    rig->shakeSpringCurve = AnimationCurve{Keyframe{0, 0, 0, 0}, Keyframe{0.25f, 1, 0, 0}, Keyframe{1, 0, 0, 0}};
    // The transforms, clamps and curve are set before these calls, so they act on a complete rig.
    // The reset uses the rig's own default distance, side and height.
    rig->SetTarget(car);
    rig->ResetState(rig->distance, rig->side, rig->height);
    if (car) rig->Blend(car->transform().forward());
    // A rig built later replaces this one here. RaceTestScene reads the camera back from this
    // manager right after the build to swap the skybox for a plain colour.
    CameraHandleManager::kvdCamera = rig;
    CameraHandleManager::camera = camera;
    return rig;
}

KVDUIController* BuildDrivingHud(KVD_CarController* car) {
    auto* canvasObject = content::ScreenCanvas("KVD HUD", 5);
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    Transform& root = canvasObject->transform();
    const Color pad(0.1f, 0.12f, 0.18f, 0.55f);

    auto* hud = canvasObject->AddComponent<KVDUIController>();
    hud->canvasGroup = group;
    // Positions are offsets of a pad's centre from its anchor corner, so pads on the right use
    // negative x. Left spans 60 to 280 and Right 320 to 540, which leaves a gap of 40; check such
    // sums when resizing a pad.
    auto* left = HoldPad("Left", root, {0, 0}, {170, 170}, {220, 220}, pad, "<");
    auto* right = HoldPad("Right", root, {0, 0}, {430, 170}, {220, 220}, pad, ">");
    auto* brake = HoldPad("Brake", root, {1, 0}, {-470, 150}, {200, 180}, Color(0.55f, 0.1f, 0.1f, 0.6f), "BRAKE");
    auto* gas = HoldPad("Gas", root, {1, 0}, {-190, 190}, {230, 300}, Color(0.1f, 0.45f, 0.15f, 0.6f), "GAS");
    auto* handbrake = HoldPad("Handbrake", root, {1, 0}, {-720, 130}, {180, 140}, pad, "HB");
    // The controller gets the objects of these four pads. The handbrake pad reaches it only
    // through its OnPress handler below.
    hud->leftButton = &left->sceneObject();
    hud->rightButton = &right->sceneObject();
    hud->brakeButton = &brake->sceneObject();
    hud->gasButton = &gas->sceneObject();

    auto* nitro = ClickPad("Nitro", root, {1, 0}, {-190, 470}, {190, 190}, Color(0.1f, 0.35f, 0.8f, 0.7f), "N2O");
    hud->nitroBtn = nitro;
    // Centred 10 units inside the pad's top right corner and 70 wide, so the badge sticks out 25
    // units past both edges.
    auto* counter = Element("Counter", nitro->transform(), {1, 1}, {-10, -10}, {70, 70});
    counter->sceneObject().AddComponent<Image>()->color = Color(1, 0.55f, 0.1f, 1);
    hud->nitroCountTxt = Label("Count", counter->transform(), "0", 36, {0.5f, 0.5f}, {0, 0}, {70, 70});
    auto* adIcon = Element("AdIcon", nitro->transform(), {0, 1}, {10, -10}, {80, 50});
    hud->adIcon = adIcon->sceneObject().AddComponent<Image>();
    hud->adIcon.Get()->color = Color(1, 0.85f, 0.2f, 1);
    Label("Ad", adIcon->transform(), "AD", 28, {0.5f, 0.5f}, {0, 0}, {80, 50});
    hud->getNitroAmount = Label("GetAmount", nitro->transform(), "+2", 30, {0.5f, 0}, {0, -30}, {120, 50});
    hud->nitroTimerTxt = Label("NitroTimer", root, "", 44, {1, 0}, {-190, 610}, {200, 60});

    auto* exitButton = ClickPad("ExitCar", root, {1, 1}, {-160, -150}, {220, 110}, Color(0.8f, 0.35f, 0.1f, 0.75f),
                                "JUMP");
    hud->exitCarButton = &exitButton->sceneObject();
    // The inactive object and the flag below describe the same state, so change them together.
    exitButton->sceneObject().SetActive(false);
    hud->isExitCarActive = false;
    hud->textSpeed = Label("Speed", root, "0", 72, {0.5f, 1}, {0, -70}, {300, 100});
    Label("Unit", root, "km/h", 32, {0.5f, 1}, {0, -130}, {200, 50});
    auto* cheat = Element("CheatNitro", root, {0, 1}, {60, -60}, {120, 120});
    // Zero alpha makes the button invisible, while the image still gives it an area on the canvas.
    cheat->sceneObject().AddComponent<Image>()->color = Color(0, 0, 0, 0);
    hud->cheatNitroBtn = cheat->sceneObject().AddComponent<Button>();

    // The on-car nitro meter.
    auto* meter = SceneObject::Create("NitroMeter");
    auto* quad = meter->AddComponent<MeshRenderer>();
    meter->AddComponent<MeshFilter>()->sharedMesh = trackmeshes::Box();
    meter->transform().SetLocalScale({1.2f, 0.12f, 0.02f});
    // The meter has a material instance of its own, so recolouring it changes nothing else.
    auto meterMaterial = std::make_shared<Material>("Unlit/Color");
    meterMaterial->SetColor(Color(0.2f, 0.6f, 1, 1));
    quad->SetSharedMaterial(meterMaterial);
    hud->nitroProgressRoot = &meter->transform();
    hud->nitroMeterSprite = quad;
    meter->SetActive(false);

    // The handlers hold a weak reference: a press that arrives after the controller is gone does
    // nothing instead of using a dead pointer.
    Ref<KVDUIController> self(hud);
    left->OnPress = [self](bool on) { if (auto* h = self.Get()) h->PressLeft(on); };
    right->OnPress = [self](bool on) { if (auto* h = self.Get()) h->PressRight(on); };
    gas->OnPress = [self](bool on) { if (auto* h = self.Get()) h->PressGas(on); };
    brake->OnPress = [self](bool on) { if (auto* h = self.Get()) h->PressBrake(on); };
    handbrake->OnPress = [self](bool on) { if (auto* h = self.Get()) h->PressHandBrake(on); };
    exitButton->onClick.Add([self] { if (auto* h = self.Get()) h->ExitCar(); });

    // The keyboard component is given the pads themselves, not the car. RaceTestScene therefore
    // turns off its KeyboardCarDriver's driving, so that two key readers do not both write the
    // car's inputs.
    auto* keys = canvasObject->AddComponent<KVDUIKeyboard>();
    keys->gas = gas;
    keys->brake = brake;
    keys->left = left;
    keys->right = right;
    keys->handbrake = handbrake;
    keys->nitro = nitro;
    keys->exitCar = exitButton;

    // Binding and showing come last: called earlier, they would meet a controller whose widget
    // fields are still unset.
    hud->SetKVDCarController(car, nullptr);
    hud->Show();
    return hud;
}

}  // namespace content
