/*
 * Assembles the track scene and supplies the cars, characters and cameras that a run asks for.
 * RegisterTrackScene hands Build to the scene manager; Build makes the intro camera, music, both
 * camera rigs, flags and screens and wires them into TrackGamePlay. The manager reaches back
 * through TrackGamePlay::content, which points at one static TrackSceneContent. That object
 * remembers the intro camera and its two screens, so CreateCamera has to run before OnLevelLoaded
 * or StartDriving can use them.
 */
#include "content/track/TrackScene.hpp"
#include "content/water/OceanContent.hpp"

#include "content/characters/CharacterAnimations.hpp"
#include "content/characters/CharacterCameraRig.hpp"
#include "content/characters/WalkingHud.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "content/track/TrackEndScreens.hpp"
#include "game/modes/screens/TrackCompleteUIController.hpp"
#include "game/modes/screens/TrackFailUIController.hpp"
#include "game/modes/screens/TrackWastedUIController.hpp"
#include "game/modes/screens/WaitingRewardController.hpp"
#include <utility>
#include "content/track/TrackLevels.hpp"
#include "content/track/TrackSceneUi.hpp"
#include "content/track/TrackTriggers.hpp"
#include "content/vehicle/CarInteractionContent.hpp"
#include "content/vehicle/DrivingRig.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/modes/TrackIntroUIController.hpp"
#include "game/modes/TrackTransitionUIController.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/audio/SFXClipVariant.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/frontend/UITutorialController.hpp"
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackPauseUIController.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/modes/triggers/Flag.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/CameraFXUnderWater.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"

namespace content {
namespace {
using namespace eng;

// The content side of the track scene.
class TrackSceneContent : public ITrackContent {
public:
    // Makes the intro and transition screens along with the camera, because OnLevelLoaded hands
    // all three to a level's intro. Running it again replaces the stored references.
    void CreateCamera() {
        auto* camObject = SceneObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        camObject->layer = GameLayers::IgnoreRaycast;
        auto* camera = camObject->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::Skybox;
        camera->fieldOfView = 55;
        camera->farClipPlane = 2500;
        introCamera_ = camObject;
        introUI_ = BuildTrackIntroUI();
        transitionUI_ = BuildTrackTransitionUI();
    }

    // Aims the intro camera at the first character spot and completes the level's intro. Without a
    // camera the whole step is skipped, screens included. A level with no spots is framed from a
    // default SpawnPose.
    void OnLevelLoaded(TrackLevel& level) override {
        // The scene's camera watches the start until the character gets in.
        if (auto* camera = introCamera_.Get()) {
            camera->SetActive(true);
            const SpawnPose& first = level.characterSpots.empty() ? SpawnPose{} : level.characterSpots.front();
            const Vector3 f = first.rotation * Vec3::forward, r = first.rotation * Vec3::right;
            // Nine units ahead of the spot, three to its right and 3.5 up, looking back past its
            // left side. For a spot at the origin facing +z with +x to its right, the camera
            // stands at (3, 3.5, 9) and looks at (-3, 1, 0).
            camera->transform().SetPosition(first.position + f * 9.f + r * 3.f + Vec3::up * 3.5f);
            camera->transform().LookAt(first.position - r * 3.f + Vec3::up * 1.f);
            if (auto* intro = level.levelIntro.Get()) {
                // Fills empty fields only, so a target or screen that the level already carries
                // wins over the scene's own.
                if (!intro->target) intro->target = &camera->transform();
                if (!intro->introUI) intro->introUI = introUI_;
                if (!intro->transitionUI) intro->transitionUI = transitionUI_;
            }
        }
    }

    // Null when no template has this id or the copy has no KVD_CarController, so callers have to
    // test the result. The 0.6 lift is turned by the pose's rotation: on a banked road the car
    // starts off along the road's normal, not straight up.
    KVD_CarController* SpawnCar(const std::string& id, const SpawnPose& at) override {
        SceneObject* source = Templates::Find(id);
        if (!source) return nullptr;
        // Poses are on the road; the car is dropped from a little above it.
        SceneObject* object = Instantiate(*source, at.position + at.rotation * Vector3(0, 0.6f, 0), at.rotation);
        object->SetActive(true);
        auto* car = object->GetComponent<KVD_CarController>();
        if (car) FitWheels(*car, "Wheel_01");
        return car;
    }

    // The looks repeat after four characters, so i = 5 gives names[1], TPS_Chimp. A missing
    // template is logged and returns null.
    SceneObject* SpawnCharacter(int i, const SpawnPose& at) override {
        static const char* names[] = {"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"};
        SceneObject* source = Templates::Find(names[i % 4]);
        if (!source) {
            LogError(std::string("Track: no character template \"") + names[i % 4] + "\"");
            return nullptr;
        }
        SceneObject* c = Instantiate(*source, at.position, at.rotation);
        c->name = names[i % 4];
        // Doubling i starts neighbours two dance states apart, and the modulo keeps the index
        // inside kDanceStates: i = 3 asks for state 6 modulo the number of states.
        if (auto* config = c->GetComponent<TPSConfig>())
            if (auto* animator = config->animator.Get()) animator->Play(kDanceStates[size_t(i * 2) % kDanceStates.size()]);
        return c;
    }

    // Hands the view from the intro camera to the chase rig. playMode is copied from
    // TrackGamePlay::gameMode before a HUD is built here, so a new HUD finds the current mode.
    void StartDriving(KVD_CarController& car) override {
        if (auto* cam = introCamera_.Get()) cam->SetActive(false);
        KVD_Settings::Instance().controllerType = KVD_Settings::ControllerType::Mobile;
        KVDUIController::playMode = TrackGamePlay::gameMode;
        // The scene's chase rig follows this car; a scene without one gets one now.
        KVDCamera* rig = CameraHandleManager::kvdCamera.Get();
        if (!rig) rig = BuildChaseCamera(&car);
        CameraHandleManager::SetRigOn(rig, true);
        rig->SetTarget(&car);
        // Passes the rig's own distance, side and height, so no new framing is chosen here.
        // SetTarget comes first so that the rig already has this car when it is reset.
        rig->ResetState(rig->distance, rig->side, rig->height);
        rig->Blend(car.transform().forward());
        // One driving HUD for the scene: the manager binds it to each car it hands over.
        if (!FindFirstObjectOfType<KVDUIController>(true)) BuildDrivingHud(&car);
    }

    TPSCamera* BuildCharacterCamera() override {
        TPSCamera* rig = BuildCharacterCameraRig(Color(0.55f, 0.75f, 0.95f, 1));
        // The level's own sky, as the chase camera shows it.
        if (auto* view = rig->cameraTransform.Get())
            if (auto* camera = view->sceneObject().GetComponent<Camera>()) camera->clearFlags = CameraClearFlags::Skybox;
        return rig;
    }
    Camera* IntroCamera() const { return introCamera_ ? introCamera_->GetComponent<Camera>() : nullptr; }
    // The content:: prefix matters: inside the class the plain name finds this method first, which
    // would then call itself without end.
    TPSUIController* BuildWalkingHud() override { return content::BuildWalkingHud(); }

private:
    Ref<SceneObject> introCamera_;
    Ref<TrackIntroUIController> introUI_;
    Ref<TrackTransitionUIController> transitionUI_;
};

TrackSceneContent sceneContent;
// Sets both the rival markers of the play screen and the number of name flags, which keeps the two
// in step.
constexpr int kCarSlots = 6;  // the most cars a player brings

void Build(Scene&) {
    GameLayers::Register();
    sceneContent.CreateCamera();
    // Comes before the manager is switched on, so the level lists are ready for it. A later Build
    // leaves lists that already hold levels alone.
    if (auto* data = Resources::Load<TrackDataManager>("TrackDataManager")) FillTrackLevelLists(*data);
    TrackGamePlay::content = &sceneContent;
    // The level music: looped on the Music group, handed to the manager before it wakes.
    auto* musicObject = SceneObject::Create("Music");
    auto* source = musicObject->AddComponent<AudioSource>();
    source->loop = true;
    source->volume = 0.8f;
    source->outputAudioMixerGroup = AudioMaster::GetInstance().GetAudioMixerGroup(AudioGroup::Music);
    auto* music = musicObject->AddComponent<SFXClipVariant>();
    music->audioSource = source;
    if (auto* clip = Resources::Load<AudioClip>("music_track")) music->audioClips.push_back(clip);
    // Both camera rigs wait switched off until the manager turns one on.
    KVDCamera* chase = BuildChaseCamera(nullptr);
    if (auto* under = chase->GetComponentInChildren<CameraFXUnderWater>(true)) SetUpUnderWaterEffect(*under);
    CameraHandleManager::SetRigOn(chase, false);
    TPSCamera* walker = sceneContent.BuildCharacterCamera();
    CameraHandleManager::SetRigOn(walker, false);
    PlaceWaterCameras();
    // A name flag for every car slot; shown over the rivals.
    auto* flagHolder = SceneObject::Create("Flags");
    auto* manager = SceneObject::Create("TrackGamePlay");
    // Adding TrackGamePlay to an inactive object delays its wake-up, so it does not start with
    // half its references unset.
    manager->SetActive(false);
    auto* gp = manager->AddComponent<TrackGamePlay>();
    gp->sfxMusic = music;
    gp->volumeEnterCarPrefab = Templates::Find(kEnterCarVolumeTemplate);
    gp->camera = sceneContent.IntroCamera();
    gp->oceanSkyboxMaterial = OceanSkyboxMaterial();
    gp->kvdCamera = chase;
    gp->tpsCamera = walker;
    gp->scrUIController = BuildCharacterCarousel();
    gp->playUIController = BuildTrackPlayUI(kCarSlots);
    gp->pauseUIController = BuildTrackPauseUI();
    gp->tutorialController = SceneObject::Create("UITutorial")->AddComponent<UITutorialController>();
    for (int i = 0; i < kCarSlots; ++i) gp->flags.push_back(MakeFlag(flagHolder->transform()));
    // The end of an attempt: its sounds on the UI group (the wasted state mutes music and effects).
    auto* sounds = SceneObject::Create("EndSounds");
    // Each name is both the object's name and its clip resource, and each slot points at the gp
    // field that receives the finished source. Every pair in the list must have the same type, so
    // a further sound needs a field of the same type.
    for (auto [name, slot] : {std::pair{"sfx_win", &gp->sfxWin}, std::pair{"sfx_wasted", &gp->sfxWasted}}) {
        auto* sound = SceneObject::Create(name, &sounds->transform())->AddComponent<AudioSource>();
        sound->clip = Resources::Load<AudioClip>(name);
        sound->playOnAwake = false;
        sound->outputAudioMixerGroup = AudioMaster::GetInstance().GetAudioMixerGroup(AudioGroup::UI);
        *slot = sound;
    }
    gp->trackCompleteUIController = BuildTrackCompleteUI(*gp);
    gp->trackFailUIController = BuildTrackFailUI();
    gp->trackWastedUIController = BuildTrackWastedUI();
    gp->waitingRewardController = BuildWaitingReward();
    BuildGetNitroPopup();
    gp->currencyBar = BuildCurrencyBar(gp->currencyPanel);
    // Has to follow the gp assignments above, since the manager may use those fields as soon as it
    // wakes.
    manager->SetActive(true);
    if (TrackAutoPlayer::enabled) SceneObject::Create("TrackAutoPlayer")->AddComponent<TrackAutoPlayer>();
}

}  // namespace

void RegisterTrackScene() { SceneManager::Register(1, "Track", Build); }

}  // namespace content
