#include "content/track/TrackAutoPlayer.hpp"

#include <cmath>
#include <limits>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/character/CarInteractor.hpp"
#include "game/character/TPSController.hpp"
#include "game/character/TPSUIController.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackIntroUIController.hpp"
#include "game/modes/screens/TrackCompleteUIController.hpp"
#include "game/modes/screens/TrackFailUIController.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace content {

using namespace eng;

void TrackAutoPlayer::Awake() {
    Random::InitState(1);
    finished = false;
    winToken_ = TrackLevelGlobalEvent::OnWin.Add([] { Log("Automated player won the level"); });
    loseToken_ = TrackLevelGlobalEvent::OnLose.Add([] { Log("Automated player lost the level"); });
}

void TrackAutoPlayer::OnDestroy() {
    TrackLevelGlobalEvent::OnWin.Remove(winToken_);
    TrackLevelGlobalEvent::OnLose.Remove(loseToken_);
}

void TrackAutoPlayer::Update() {
    if (!gamePlay) gamePlay = FindFirstObjectOfType<TrackGamePlay>();
    TrackGamePlay* gp = gamePlay.Get();
    if (!gp) return;
    // The run ends on the result screen, or on the fail screen when every chance is used.
    if (auto* result = gp->trackCompleteUIController.Get(); result && result->IsActive() && !finished) {
        if (!resultSeen_) {
            resultSeen_ = true;
            // The finger comes off the gas at the finish.
            if (KVDUIController* hud = drivingHud_.Get(); hud && hud->isGasPressed) hud->PressGas(false);
            ++levelsWon;
            Log("Automated player reached the result screen (" + std::to_string(levelsWon) + " of " +
                std::to_string(levels) + ")");
        }
        if (levelsWon < levels) {
            // Once its buttons have come in.
            if ((resultWait_ += static_cast<float>(Time::unscaledDeltaTime())) > 3.5f) Tap(result->sceneObject(), "NextLevelButton");
            return;
        }
        finished = true;
        if (!stayAtEnd) Application::Quit();
        return;
    }
    resultSeen_ = false;
    resultWait_ = 0;
    if (auto* fail = gp->trackFailUIController.Get(); fail && fail->IsActive()) {
        Log("Automated player ended on the fail screen");
        Application::Quit();
        return;
    }
    switch (gp->phase) {
    case TrackGamePlay::Phase::Choosing: {
        // A new character walks to the nearest car again.
        targetCar = {};
        enterPressed = false;
        // Skip the fly-through, then choose the carousel's first character.
        TrackLevel* level = gp->trackLevelInstance.Get();
        LevelIntro* intro = level ? level->levelIntro.Get() : nullptr;
        if (intro && intro->introUI) Tap(intro->introUI->sceneObject(), "SkipButton");
        if (SCRUIController* carousel = gp->scrUIController.Get(); carousel && carousel->currentIndex == 0)
            Tap(carousel->sceneObject(), "ChooseButton");
        break;
    }
    case TrackGamePlay::Phase::Walking: Walk(); break;
    case TrackGamePlay::Phase::Driving: Drive(); break;
    case TrackGamePlay::Phase::Done: break;
    }
}

// A tap on a screen's button, when the screen shows it.
void TrackAutoPlayer::Tap(SceneObject& screen, std::string_view button) {
    if (!screen.activeInHierarchy()) return;
    Transform* t = screen.transform().Find(button);
    if (!t || !t->sceneObject().activeInHierarchy()) return;
    if (auto* b = t->sceneObject().GetComponent<Button>()) b->Press();
}

// The thumb on the joystick, pulled to (x, y) of the pad's radius.
void TrackAutoPlayer::HoldStick(float x, float y) {
    TrackGamePlay* gp = gamePlay.Get();
    TPSUIController* hud = gp ? gp->tpsUIController.Get() : nullptr;
    Joystick* stick = hud ? hud->joyStick.Get() : nullptr;
    RectTransform* pad = stick ? stick->background.Get() : nullptr;
    if (!pad) return;
    PointerEventData finger;
    // A zero pull lifts the finger instead of dragging it to the centre.
    if (x == 0 && y == 0) {
        stick->OnPointerUp(finger);
        return;
    }
    const Rect r = pad->rect();
    // Half the rect's size is the radius: on a pad 360 wide, (0, 1) lands 180 above the centre.
    // The point is then taken out of the pad's own space, as the event wants a screen position.
    const Vector2 local = r.Center() + Vector2(x, y) * r.Size() * 0.5f;
    const Vector3 onScreen = pad->transform().TransformPoint(Vector3(local.x, local.y, 0));
    finger.position = {onScreen.x, onScreen.y};
    stick->OnDrag(finger);
}

void TrackAutoPlayer::Walk() {
    // gp is not checked for null here or in Drive: Update has just resolved it and is their one
    // caller.
    TrackGamePlay* gp = gamePlay.Get();
    TPSController* walker = gp->currentTPSController.Get();
    CarInteractor* interactor = gp->currentInteractor.Get();
    TPSUIController* hud = gp->tpsUIController.Get();
    if (!walker || !interactor || !hud) return;
    // From the tap on, the character takes its own way round the car to the door.
    if (enterPressed || interactor->isEnteringVehicle) return;

    const Vector3 p = walker->transform().position();
    // Chosen once and then kept, so the walker does not waver between two cars at about the same
    // distance.
    if (!targetCar) {
        float best = std::numeric_limits<float>::infinity();
        for (auto& ref : gp->carControllers)
            if (KVD_CarController* car = ref.Get()) {
                const float d = Vec3::Distance(car->transform().position(), p);
                if (d < best) best = d, targetCar = car;
            }
        if (KVD_CarController* car = targetCar.Get()) Log("Automated player walks to " + car->sceneObject().name);
    }
    // Tested before steering: the stick is released and the button pressed in the same frame, and
    // enterPressed keeps later frames from pulling the stick again.
    SceneObject* button = hud->enterCarButton.Get();
    if (button && button->activeInHierarchy()) {
        HoldStick(0, 0);
        if (auto* tap = button->GetComponent<Button>()) tap->Press();
        enterPressed = true;
        return;
    }
    KVD_CarController* car = targetCar.Get();
    if (!car) return;
    // The pull that walks toward the car as the walker reads it: relative to the view's heading.
    const Vector3 to = car->transform().position() - p;
    // Heading from +z toward +x: a car at (10, 0, 0) from the walker gives 90. With the view also
    // turned to 90 the difference is 0 and the stick goes to (0, 1), straight ahead. Without a
    // view the world heading is used.
    float yaw = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
    if (Transform* view = walker->mainCameraTransform.Get()) yaw -= view->eulerAngles().y;
    const float a = yaw * Mathf::Deg2Rad;
    HoldStick(std::sin(a), std::cos(a));
}

void TrackAutoPlayer::Drive() {
    TrackGamePlay* gp = gamePlay.Get();
    KVD_CarController* car = gp->currentCarController.Get();
    if (!car) return;
    // The gas goes down once the driving HUD shows, and stays down.
    if (!drivingHud_) drivingHud_ = FindFirstObjectOfType<KVDUIController>();
    KVDUIController* hud = drivingHud_.Get();
    // The HUD has to belong to the car being driven, and isGasPressed keeps the press from being
    // repeated each frame.
    if (hud && hud->sceneObject().activeInHierarchy() && hud->carController.Get() == car && !hud->isGasPressed)
        hud->PressGas(true);
    // Once rolling, the path follower steers.
    if (car->canControl && !car->isFollowingPath && car->isGrounded && car->speed > 20) {
        // Looked up before following is switched on; the flag then fails the test above, so this
        // is not repeated while the car follows the path.
        car->FindClosestPoint();
        car->isFollowingPath = true;
    }
}

}  // namespace content
