#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "game/foundation/rendering/ShadowSettings.hpp"

namespace eng {
class Transform;
}
class GarageCameraController;
class GarageController;
class GarageUIController;
class HomeMenuUIController;
class LoadingUIController;
class MapUIController;
class RewardCashPopup;
class SFXClipVariant;
class ShopUIController;

// The controller of the home scene: the start-up order of the game (splash, record, cached remote
// values, the Firebase step, saved customisations), the wiring of the home screens, the garage camera's
// poses per view, and the hand-over of the chosen mode and level to the play scenes.
class HomeSceneController : public eng::Behaviour {
public:
    eng::Ref<LoadingUIController> loadingController;
    eng::Ref<SFXClipVariant> musicAudioSource;
    eng::Ref<eng::Transform> cameraTransform;  // bobs while the home menu or the garage shows
    eng::Ref<HomeMenuUIController> homeMenuUIController;
    eng::Ref<RewardCashPopup> rewardCashPopup;
    eng::Ref<ShopUIController> shopUIController;
    eng::Ref<MapUIController> mapUIController;
    eng::Ref<GarageUIController> garageUIController;
    eng::Ref<GarageController> garageController;

    eng::Vector3 startCameraLocalPos{1.32f, 0, -5};
    eng::Vector2 startCameraRotation{22, -43};
    eng::Vector3 garageCameraLocalPos{-1.27f, 0, -5};
    eng::Vector2 garageCameraRotation{20, -126};

    // Once per process.
    static inline bool userDataFirstLoaded = true;
    static inline bool playSceneLoaded = false;
    static inline bool loadRemoteConfigCachedData = false;
    static inline bool firebaseReadyInvoked = false;
    static void ResetStatics();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void EnterGarage();
    void BackToHomeView();
    void EnterTrackView();
    void ExitTrackView();
    void OnCarFrameSelected(int index);
    void LoadPostGarage();
    void OnTrackSelected(int index);
    void OnRampSelected(int index);
    void OnFreeModeSelected(int index);
    void OnRaceModeSelected(int index);
    void OnPlay();
    static void OnFirebaseReady();

    // The splash has faded out.
    void OnBootSplashCompleted();

private:
    void GarageClosed();
    void OpenGarageForPlay();
    void LoadShownCar();
    // The customisation records of the saved cars become the templates' own, once per process.
    static void BindCustomizations();
    GarageCameraController* cameraController_ = nullptr;
    ShadowSettings previousShadowSettings, currentShadowSettings;
    float time_ = 0;
};
