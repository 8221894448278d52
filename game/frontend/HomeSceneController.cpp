/*
 * Runs the home scene: performs the boot steps, wires the screens' callbacks and moves the camera
 * between poses. From the menu the player visits the garage and returns, or picks a level on the
 * map and passes through the garage, whose Play loads the scene for the chosen mode. The flags
 * cleared by ResetStatics outlive the scene, so the boot steps they guard are skipped on a return
 * home. Callbacks hold a handle to this controller and skip its steps once it has gone.
 */
#include "game/frontend/HomeSceneController.hpp"

#include <cmath>

#include "engine/core/Application.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector.hpp"
#include "game/foundation/audio/SFXClipVariant.hpp"
#include "game/foundation/config/ArchiveAssetCollection.hpp"
#include "game/foundation/config/CarCustomizeKeeper.hpp"
#include "game/foundation/config/SceneIndex.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/frontend/GarageCameraController.hpp"
#include "game/frontend/GarageController.hpp"
#include "game/frontend/GarageUIController.hpp"
#include "game/frontend/HomeMenuUIController.hpp"
#include "game/frontend/LoadingUIController.hpp"
#include "game/frontend/ShopUIController.hpp"
#include "game/frontend/map/MapUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "game/services/GameStartup.hpp"

// Puts the flags back to their first-start state, so the next Start goes through the splash and
// the customization binding again. userDataFirstLoaded is the one flag where true means still to
// do.
void HomeSceneController::ResetStatics() {
    userDataFirstLoaded = true;
    playSceneLoaded = false;
    loadRemoteConfigCachedData = false;
    firebaseReadyInvoked = false;
}

void HomeSceneController::Awake() {
    // The loading screen outlives the scene: made here on the first start, found on later ones.
    if (!loadingController) loadingController = LoadingUIController::Instance();
    if (auto* loading = loadingController.Get()) loading->sceneObject().SetActive(true);
}

void HomeSceneController::OnEnable() {
    // Read before the home values are set: OnDisable writes these back, so the home scene's
    // shadows do not stay behind.
    previousShadowSettings.Get();
    currentShadowSettings.distance = 10;
    currentShadowSettings.projection = eng::ShadowProjection::CloseFit;
    currentShadowSettings.resolution = eng::ShadowResolution::Medium;
    currentShadowSettings.quality = eng::ShadowQuality::All;
    currentShadowSettings.Set();
}

void HomeSceneController::OnDisable() { previousShadowSettings.Set(); }

void HomeSceneController::Start() {
    eng::Application::sleepTimeout = eng::Application::neverSleep;
    // The currency panel's plus button reaches the shop through this handle.
    ShopUIController::Active = shopUIController;
    RewardCashPopup::Active = rewardCashPopup;
    // Comes before the steps below that read the record: the binding, the splash's end and the
    // shown car.
    UserData::Load(false);
    TempGlobalEvent::garageReady = false;

    // Only the first start plays the splash, which picks the music when it completes; later starts
    // just play the source again.
    if (playSceneLoaded) {
        if (auto* music = musicAudioSource.Get()) music->Play();
    } else {
        // A handle, so a splash that ends after this scene has gone (the forced first level) does nothing.
        eng::Ref<HomeSceneController> self(this);
        LoadingUIController::Instance()->PlayStartLoadingWithSceneTransition(2, SceneIndex::trackSceneIndex, [self] {
            if (auto* home = self.Get()) home->OnBootSplashCompleted();
        });
        playSceneLoaded = true;
    }
    // A run that opened with another scene has done these through GameStartup already.
    if (!loadRemoteConfigCachedData && !GameStartup::loadRemoteConfigCachedData) {
        RemoteConfigControl::LoadCachedData();
        loadRemoteConfigCachedData = true;
    }
    // Runs now if the tracker is ready, otherwise when it reports so. The guard inside
    // OnFirebaseReady absorbs registrations repeated by several starts.
    if (Analytics::Tracker::IsReady()) OnFirebaseReady();
    else Analytics::Tracker::AddOnFirebaseReady(&HomeSceneController::OnFirebaseReady);

    // Needed once per run, since the bound templates are shared by later visits to this scene.
    if (userDataFirstLoaded) {
        BindCustomizations();
        userDataFirstLoaded = false;
    }

    eng::Ref<HomeSceneController> self(this);
    // Turns a member function into a callback that looks the controller up when it is called, so
    // screens can keep it after this scene has gone.
    auto bind = [self](void (HomeSceneController::*step)()) {
        return [self, step] {
            if (auto* home = self.Get()) (home->*step)();
        };
    };
    auto bindIndex = [self](void (HomeSceneController::*step)(int)) {
        return [self, step](int i) {
            if (auto* home = self.Get()) (home->*step)(i);
        };
    };
    if (auto* menu = homeMenuUIController.Get()) {
        menu->sceneObject().SetActive(true);
        menu->OnEnterGarage = [self] {
            // Set before EnterGarage, which reads it to offer Ready instead of Play.
            TempGlobalEvent::garageReady = true;
            if (auto* home = self.Get()) home->EnterGarage();
        };
        menu->OnPlay = bind(&HomeSceneController::EnterTrackView);
    }
    if (auto* garage = garageUIController.Get()) garage->OnPlay = bind(&HomeSceneController::OnPlay);
    if (auto* map = mapUIController.Get()) {
        map->OnTrackSelected = bindIndex(&HomeSceneController::OnTrackSelected);
        map->OnRampSelected = bindIndex(&HomeSceneController::OnRampSelected);
        map->OnFreeSelected = bindIndex(&HomeSceneController::OnFreeModeSelected);
        map->OnRaceSelected = bindIndex(&HomeSceneController::OnRaceModeSelected);
    }

    if (auto* garage = garageController.Get()) {
        // Resets the index to -1, so LoadShownCar below sees a difference and loads the recorded
        // car.
        garage->Initialize();
        cameraController_ = garage->garageCamera.Get();
    }
    if (cameraController_) {
        // Duration 0: the scene opens in the home pose without a visible move.
        cameraController_->SetCameraLocalPosition(startCameraLocalPos, 0);
        cameraController_->SetRotation(startCameraRotation.x, startCameraRotation.y, 0);
    }
    LoadShownCar();
    TempGlobalEvent::garageReady = true;
}

// Makes the record and the car templates share their customization objects. The first loop hands
// each saved object to its car's template; the second adds the template's own object to the record
// for listed cars that have none. With cars a and b and only a saved, a's template takes the saved
// object and b's object joins the record.
void HomeSceneController::BindCustomizations() {
    UserData* user = UserData::current.get();
    if (!user) return;
    auto& catalogue = ArchiveAssetCollection::Instance();
    auto& keepers = user->carData.carCustomizeKeepers;
    for (auto& saved : keepers) {
        if (!saved) continue;
        eng::SceneObject* tpl = catalogue.GetCars(saved->carId);
        auto* keeper = tpl ? tpl->GetComponent<CarCustomizeKeeper>() : nullptr;
        if (keeper) keeper->property = saved;  // one object: garage edits change both
    }
    for (const auto& id : user->carData.carIds) {
        if (user->carData.GetCustomizeProperty(id)) continue;
        eng::SceneObject* tpl = catalogue.GetCars(id);
        auto* keeper = tpl ? tpl->GetComponent<CarCustomizeKeeper>() : nullptr;
        if (!keeper) continue;
        // The first loop finds templates by this id, so an entry stored without one could not be
        // bound on a later run.
        if (keeper->property->carId.empty()) keeper->property->carId = id;
        keepers.push_back(keeper->property);
    }
}

void HomeSceneController::OnBootSplashCompleted() {
    UserData* user = UserData::current.get();
    if (!user) return;
    if (auto* music = musicAudioSource.Get()) {
        const int clips = static_cast<int>(music->audioClips.size());
        // No clips, no music.
        if (clips > 0) {
            // The double remainder keeps the index within the clips even when it is negative: with
            // 3 clips, 7 gives 1 and -1 gives 2. The increment below moves the next splash on to
            // the following clip.
            music->Play(((user->tempData.musicGarageIndex % clips) + clips) % clips);
            ++user->tempData.musicGarageIndex;
        }
    }
    if (user->session == 1 && !user->tempData.logEvent_FirstSessionLoadingCompleted) {
        // Set before logging, so a later splash in the same session does not log the step again.
        user->tempData.logEvent_FirstSessionLoadingCompleted = true;
        if (auto* tracker = Analytics::TrackerController::Instance()) tracker->LogEventFirstSessionFlow("loading_completed");
    }
}

void HomeSceneController::OnFirebaseReady() {
    // Either flag means the work is done, whether by this controller or by GameStartup, so the
    // remote setup and the events below are not repeated.
    if (firebaseReadyInvoked || GameStartup::firebaseReadyInvoked) return;
    firebaseReadyInvoked = true;
    if (auto* remote = RemoteConfigControl::Instance()) remote->Initialize();
    const UserData* user = UserData::current.get();
    if (!user) return;
    if (user->session == 1) {
        AppEventTracker::PushEventProperty_Level(1);
        AppEventTracker::PushEventProperty_RemoveAds(false);
    }
    // Sent only when the second session falls on the first active day.
    if (user->dayActive == 1 && user->session == 2) AppEventTracker::PushEventML("fs_start_level_7_d0");
}

void HomeSceneController::Update() {
    auto* menu = homeMenuUIController.Get();
    auto* garage = garageUIController.Get();
    if (!(menu && menu->sceneObject().activeSelf()) && !(garage && garage->sceneObject().activeSelf())) return;
    // Time advances only while the menu or garage is open, so the sway resumes where it stopped
    // instead of jumping.
    time_ += eng::Time::deltaTime();
    // A slow vertical sway of at most 0.05 either way, one cycle taking about 8.4 seconds (2 pi /
    // 0.75).
    if (auto* t = cameraTransform.Get()) t->SetLocalPosition({0, std::sin(0.75f * time_) * 0.05f, 0});
}

void HomeSceneController::LoadShownCar() {
    auto* garage = garageController.Get();
    const UserData* user = UserData::current.get();
    // Picking a car in the garage strip loads it without changing the record here, so this check
    // brings the recorded car back on leaving and skips the reload when it is already on the
    // stand.
    if (garage && user && user->carData.currentCarShownIndex != garage->currentCarIndex)
        garage->LoadCarModel(user->carData.currentCarShownIndex);
}

void HomeSceneController::EnterGarage() {
    auto* garage = garageUIController.Get();
    if (garage) {
        garage->SetReadyMode(TempGlobalEvent::garageReady);
        garage->Show();
        eng::Ref<HomeSceneController> self(this);
        // Set on every entry because OpenGarageForPlay uses the same screen with another way back:
        // here closing leads to the menu, there to the map.
        garage->OnHide = [self] {
            if (auto* home = self.Get()) home->GarageClosed();
        };
        garage->OnFrameSelected = [self](int i) {
            if (auto* home = self.Get()) home->OnCarFrameSelected(i);
        };
    }
    if (cameraController_)
        cameraController_->SetTransform(garageCameraLocalPos, garageCameraRotation.x, garageCameraRotation.y, 1);
}

void HomeSceneController::GarageClosed() {
    const UserData* user = UserData::current.get();
    eng::Ref<HomeSceneController> self(this);
    // The way home is one step, so it can run directly or be handed to the interstitial as its
    // continuation.
    auto next = [self] {
        if (auto* home = self.Get()) {
            home->LoadShownCar();
            home->BackToHomeView();
        }
    };
    // Players in their first session who are still at track level 1 or below go home without an
    // ad.
    if (user && (user->session > 1 || user->levelTrack > 1)) AdsUtility::ShowInterstitial("exit_garage", next);
    else next();
}

void HomeSceneController::BackToHomeView() {
    if (auto* menu = homeMenuUIController.Get()) menu->Show();
    if (cameraController_)
        cameraController_->SetTransform(startCameraLocalPos, startCameraRotation.x, startCameraRotation.y, 0.5f);
}

void HomeSceneController::EnterTrackView() {
    auto* map = mapUIController.Get();
    if (!map) return;
    eng::Ref<HomeSceneController> self(this);
    // Set before Show, so the way back is in place once the map is open.
    map->OnHide = [self] {
        if (auto* home = self.Get()) home->ExitTrackView();
    };
    map->Show();
}

void HomeSceneController::ExitTrackView() {
    auto* camera = cameraController_;
    auto* menu = homeMenuUIController.Get();
    // Coming straight from the menu the camera is still in the home pose, so the move takes no
    // time. After a trip to the garage both position and rotation differ by more than 0.1, and it
    // glides back in half a second.
    const bool away = camera && eng::Vec3::Distance(camera->GetCameraLocalPos(), startCameraLocalPos) > 0.1f &&
                      eng::Vec2::Distance(camera->pitchRawRotation, startCameraRotation) > 0.1f;
    if (menu) menu->Show();
    if (camera)
        camera->SetTransform(startCameraLocalPos, startCameraRotation.x, startCameraRotation.y, away ? 0.5f : 0.f);
    LoadShownCar();
}

void HomeSceneController::OnCarFrameSelected(int index) {
    auto* garage = garageController.Get();
    // A second tap on the shown car does not destroy and rebuild it.
    if (garage && garage->currentCarIndex != index) garage->LoadCarModel(index);
}

// This and the three handlers below store the mode and that mode's own level index in
// TrackGamePlay, then go on to the garage. OnPlay later reads the mode to choose the scene.
void HomeSceneController::OnTrackSelected(int index) {
    TrackGamePlay::gameMode = BrontixMode::Track;
    TrackGamePlay::trackLevelIndex = index;
    LoadPostGarage();
}

void HomeSceneController::OnRampSelected(int index) {
    TrackGamePlay::rampLevelIndex = index;
    TrackGamePlay::gameMode = BrontixMode::Ramp;
    LoadPostGarage();
}

void HomeSceneController::OnFreeModeSelected(int index) {
    TrackGamePlay::freeLevelIndex = index;
    TrackGamePlay::gameMode = BrontixMode::Free;
    LoadPostGarage();
}

void HomeSceneController::OnRaceModeSelected(int index) {
    TrackGamePlay::raceLevelIndex = index;
    TrackGamePlay::gameMode = BrontixMode::Race;
    LoadPostGarage();
}

void HomeSceneController::LoadPostGarage() {
    auto* camera = cameraController_;
    const bool away = camera && eng::Vec3::Distance(camera->GetCameraLocalPos(), garageCameraLocalPos) > 0.1f &&
                      eng::Vec2::Distance(camera->pitchRawRotation, garageCameraRotation) > 0.1f;
    if (camera && away) {
        eng::Ref<HomeSceneController> self(this);
        // The garage opens only when the camera's turn has finished, hence the early return:
        // falling through would open it at once.
        camera->SetTransform(garageCameraLocalPos, garageCameraRotation.x, garageCameraRotation.y, 0.5f)
            .OnComplete([self] {
                if (auto* home = self.Get()) home->OpenGarageForPlay();
            });
        return;
    }
    // Already near the garage pose in position or rotation: the camera is set exactly and the
    // screen opens without waiting.
    if (camera) camera->SetTransform(garageCameraLocalPos, garageCameraRotation.x, garageCameraRotation.y, 0);
    OpenGarageForPlay();
}

void HomeSceneController::OpenGarageForPlay() {
    // On the way to a level the garage offers Play, not Ready.
    TempGlobalEvent::garageReady = false;
    auto* garage = garageUIController.Get();
    if (!garage) return;
    garage->SetReadyMode(false);
    garage->Show();
    eng::Ref<HomeSceneController> self(this);
    garage->OnHide = [self] {
        // Back returns to the map, so another level can be chosen.
        if (auto* home = self.Get()) home->EnterTrackView();
    };
    garage->OnFrameSelected = [self](int i) {
        if (auto* home = self.Get()) home->OnCarFrameSelected(i);
    };
}

void HomeSceneController::OnPlay() {
    auto* loading = LoadingUIController::Instance();
    switch (TrackGamePlay::gameMode) {
        case BrontixMode::Free: loading->PlayLoadingSceneTransition(SceneIndex::freeStyleSceneIndex, "load_freestyle"); break;
        case BrontixMode::Race: loading->PlayLoadingSceneTransition(SceneIndex::raceStyleSceneIndex, "load_race"); break;
        // Track and Ramp share the track scene.
        default: loading->PlayLoadingSceneTransition(SceneIndex::trackSceneIndex, "load_track"); break;
    }
}
