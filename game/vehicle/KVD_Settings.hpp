#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"

namespace eng {
class AudioClip;
class SceneObject;
}  // namespace eng
class KVD_Skidmarks;

// The vehicle settings asset ("KVD_Settings" in the resource folder). Clips and templates are named
// in the JSON and looked up when the asset loads; a name that finds nothing leaves the field empty.
class KVD_Settings : public eng::ConfigAsset {
public:
    enum class BehaviorType { Simulator = 0, Racing = 1, SemiArcade = 2, Drift = 3, Fun = 4, Custom = 5 };
    enum class ControllerType { Keyboard = 0, Mobile = 1, Custom = 2 };
    enum class Units { KMH = 0, MPH = 1 };
    enum class UIType { UI = 0, NGUI = 1, None = 2 };

    int toolbarSelectedIndex = 0;
    float maxAngularVelocity = 6;
    BehaviorType behaviorType = BehaviorType::Simulator;
    bool useFixedWheelColliders = true;
    ControllerType controllerType = ControllerType::Keyboard;
    std::string verticalInput = "Vertical";
    std::string horizontalInput = "Horizontal";
    // Key bindings by key name; carried for the editor.
    std::string handbrakeKB = "Space", startEngineKB = "I", lowBeamHeadlightsKB = "L", highBeamHeadlightsKB = "K",
                rightIndicatorKB = "E", leftIndicatorKB = "Q", hazardIndicatorKB = "Z", shiftGearUp = "LeftShift",
                shiftGearDown = "LeftControl", NGear = "N", boostKB = "F", slowMotionKB = "G", changeCameraKB = "C",
                enterExitVehicleKB = "V";
    bool useAutomaticGear = true;
    bool runEngineAtAwake = true;
    bool keepEnginesAlive = true;
    bool autoReverse = true;
    bool autoReset = true;
    eng::Ref<eng::SceneObject> contactSparkVFX;
    eng::Ref<eng::SceneObject> slidingSparkVFX;
    Units units = Units::KMH;
    UIType uiType = UIType::UI;
    bool useTelemetry = false;
    bool useAccelerometerForSteering = false;
    bool useSteeringWheelForSteering = false;
    float UIButtonSensitivity = 3;
    float UIButtonGravity = 5;
    float gyroSensitivity = 2;
    bool useLightsAsVertexLights = true;
    bool useLightProjectorForLightingEffect = false;
    bool setTagsAndLayers = false;
    std::string KVDLayer;
    std::string KVDTag;
    bool tagAllChildrenGameobjects = false;
    eng::Ref<eng::SceneObject> exhaustGas;
    eng::Ref<eng::SceneObject> skidmarks;  // the KVD_Skidmarks template
    eng::Ref<eng::SceneObject> projector;
    int projectorIgnoreLayer = 0;
    bool dontUseAnyParticleEffects = false;
    bool dontUseChassisJoint = false;
    bool dontUseSkidmarks = false;
    std::vector<eng::AudioClip*> gearShiftingClips;
    std::vector<eng::AudioClip*> crashClips;
    eng::AudioClip* reversingClip = nullptr;
    eng::AudioClip* windClip = nullptr;
    eng::AudioClip* brakeClip = nullptr;
    eng::AudioClip* indicatorClip = nullptr;
    eng::AudioClip* NOSClip = nullptr;
    eng::AudioClip* NOSClipTwo = nullptr;
    eng::AudioClip* NOSStartClip = nullptr;
    eng::AudioClip* turboClip = nullptr;
    std::vector<eng::AudioClip*> blowoutClip;
    std::vector<eng::AudioClip*> exhaustFlameClips;
    bool useSharedAudioSources = true;
    float maxGearShiftingSoundVolume = 0.25f;
    float maxCrashSoundVolume = 1;
    float maxWindSoundVolume = 0.1f;
    float maxBrakeSoundVolume = 0.1f;
    bool foldGeneralSettings = false, foldBehaviorSettings = false, foldControllerSettings = false,
         foldUISettings = false, foldWheelPhysics = false, foldSFX = false, foldOptimization = false;

    void FromJson(const nlohmann::json& json) override;

    // The loaded asset of the running game (an empty one, with an error line, when it cannot be read).
    static KVD_Settings& Instance();
    // The scene's one skid-mark mesh: made from the `skidmarks` template when there is none yet.
    // Null when the settings name no template.
    static KVD_Skidmarks* SkidmarksInstance();
};
