#include "content/track/TrackScene.hpp"

#include "content/characters/CharacterAnimations.hpp"
#include "content/characters/CharacterCameraRig.hpp"
#include "content/characters/WalkingHud.hpp"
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
#include "game/character/TPSConfig.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/modes/TrackFinishLine.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"

namespace content {
namespace {
using namespace eng;
using K = TrackPieceKind;

constexpr float kStartWidth = 22;  // the start straight holds five cars abreast
constexpr float kSlotSpacing = 4;
constexpr int kCarSlots = 5;

TrackDescription Level(const char* name, std::vector<TrackPiece> pieces) {
    TrackDescription d;
    d.name = name;
    d.pieces.push_back({.kind = K::Straight, .length = 40, .width = kStartWidth});
    for (auto& p : pieces) d.pieces.push_back(p);
    d.pieces.push_back({.kind = K::Finish, .length = 30, .width = 16});
    return d;
}

std::vector<TrackDescription> MakeTrackLevels() {
    return {
        Level("Track 1", {{.kind = K::Straight, .length = 80, .width = 14},
                          {.kind = K::CurveRight, .width = 14, .angle = 60, .radius = 60, .bank = 8},
                          {.kind = K::Straight, .length = 60, .width = 14, .checkpoint = true}}),
        Level("Track 2", {{.kind = K::Straight, .length = 60, .width = 14},
                          {.kind = K::CurveLeft, .width = 14, .angle = 90, .radius = 50, .bank = 12},
                          {.kind = K::RampUp, .length = 60, .width = 14, .height = 6, .checkpoint = true},
                          {.kind = K::Straight, .length = 40, .width = 14},
                          {.kind = K::CurveRight, .width = 14, .angle = 60, .radius = 70, .bank = 8},
                          {.kind = K::Straight, .length = 40, .width = 14}}),
        Level("Track 3", {{.kind = K::Straight, .length = 60, .width = 14},
                          {.kind = K::Jump, .length = 12, .width = 14, .gap = 10, .pitch = 12},
                          {.kind = K::Landing, .length = 40, .width = 16, .checkpoint = true},
                          {.kind = K::CurveLeft, .width = 14, .angle = 90, .radius = 45, .bank = 15},
                          {.kind = K::Straight, .length = 50, .width = 14}}),
    };
}

std::vector<TrackDescription> MakeRampLevels() {
    return {
        Level("Ramp 1", {{.kind = K::Straight, .length = 100, .width = 14},
                         {.kind = K::Jump, .length = 14, .width = 14, .gap = 14, .pitch = 14},
                         {.kind = K::Landing, .length = 50, .width = 18, .checkpoint = true}}),
    };
}

// The content side of the track scene.
class TrackSceneContent : public ITrackContent {
public:
    int LevelCount(BrontixMode mode) const override { return static_cast<int>(TrackLevels(mode).size()); }

    TrackLevel* BuildLevel(BrontixMode mode, int index) override {
        const auto& list = TrackLevels(mode);
        if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
        auto* root = SceneObject::Create(std::string(mode == BrontixMode::Ramp ? "Ramp" : "Track") + "Level " +
                                         std::to_string(index + 1));
        BuiltTrack track = BuildTrack(list[size_t(index)], &root->transform());
        auto* level = root->AddComponent<TrackLevel>();
        level->followPoints = track.followPoints;
        const Vector3 origin = track.start.position;
        const Quaternion heading = track.start.rotation;
        for (int i = 0; i < kCarSlots; ++i) {
            float x = (static_cast<float>(i) - kCarSlots * 0.5f + 0.5f) * kSlotSpacing;
            level->carSlots.push_back({origin + heading * Vector3(x, 0.6f, 14), heading});
        }
        // The four characters wait in a row behind the cars, 2 m apart, facing them.
        for (int i = 0; i < 4; ++i) {
            float x = (static_cast<float>(i) - 1.5f) * 2.f;
            level->characterSpots.push_back({origin + heading * Vector3(x, 0, 4), heading * Quat::Euler(0, 180, 0)});
        }
        auto* finish = SceneObject::Create("Finish Volume", &root->transform());
        finish->transform().SetPositionAndRotation(
            track.finish.position + track.finish.rotation * Vector3(0, 2, 0), track.finish.rotation);
        auto* box = finish->AddComponent<BoxCollider>();
        box->SetSize({std::max(track.finish.width, 10.f) + 4, 6, 3});
        box->SetIsTrigger(true);
        finish->AddComponent<TrackFinishLine>();
        level->finish = &finish->transform();

        // The view of the start while a character is chosen and walks to its car.
        auto* camObject = SceneObject::Create("Intro Camera", &root->transform());
        camObject->tag = "MainCamera";
        camObject->layer = GameLayers::IgnoreRaycast;
        auto* camera = camObject->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = mode == BrontixMode::Ramp ? Color(0.95f, 0.7f, 0.55f, 1) : Color(0.55f, 0.75f, 0.95f, 1);
        camera->fieldOfView = 55;
        camObject->transform().SetPosition(origin + heading * Vector3(0, 4.5f, -7));
        camObject->transform().LookAt(origin + heading * Vector3(0, 0.8f, 9));
        introCamera_ = camObject;
        backgroundColor_ = camera->backgroundColor;
        return level;
    }

    KVD_CarController* SpawnCar(const std::string& id, const SpawnPosition& at) override {
        SceneObject* source = Templates::Find(id);
        if (!source) return nullptr;
        SceneObject* object = Instantiate(*source, at.position, at.rotation);
        object->SetActive(true);
        auto* car = object->GetComponent<KVD_CarController>();
        if (car) FitWheels(*car, "Wheel_01");
        return car;
    }

    SceneObject* SpawnCharacter(int i, const SpawnPosition& at) override {
        static const char* names[] = {"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"};
        SceneObject* source = Templates::Find(names[i % 4]);
        if (!source) {
            LogError(std::string("Track: no character template \"") + names[i % 4] + "\"");
            return nullptr;
        }
        SceneObject* c = Instantiate(*source, at.position, at.rotation);
        c->name = names[i % 4];
        if (auto* config = c->GetComponent<TPSConfig>())
            if (auto* animator = config->animator.Get()) animator->Play(kDanceStates[size_t(i * 2) % kDanceStates.size()]);
        return c;
    }

    void StartDriving(KVD_CarController& car) override {
        if (auto* cam = introCamera_.Get()) cam->SetActive(false);
        KVD_Settings::Instance().controllerType = KVD_Settings::ControllerType::Mobile;
        KVDUIController::playMode = TrackGamePlay::gameMode;
        BuildChaseCamera(&car);
        if (auto* cam = CameraHandleManager::camera.Get()) {
            cam->clearFlags = CameraClearFlags::SolidColor;
            cam->backgroundColor = backgroundColor_;
        }
        KVDUIController* hud = BuildDrivingHud(&car);
        // The automated player holds the gas button, as a thumb would.
        if (hud && TrackGamePlay::autoplay) hud->PressGas(true);
    }

    TPSCamera* BuildCharacterCamera() override { return BuildCharacterCameraRig(backgroundColor_); }
    TPSUIController* BuildWalkingHud() override { return content::BuildWalkingHud(); }

private:
    Ref<SceneObject> introCamera_;
    Color backgroundColor_ = Color::white;
};

TrackSceneContent sceneContent;

void Build(Scene&) {
    GameLayers::Register();
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;
    TrackGamePlay::content = &sceneContent;
    SceneObject::Create("TrackGamePlay")->AddComponent<TrackGamePlay>();
}

}  // namespace

const std::vector<TrackDescription>& TrackLevels(BrontixMode mode) {
    static const std::vector<TrackDescription> track = MakeTrackLevels(), ramp = MakeRampLevels();
    return mode == BrontixMode::Ramp ? ramp : track;
}

void RegisterTrackScene() { SceneManager::Register(1, "Track", Build); }

}  // namespace content
