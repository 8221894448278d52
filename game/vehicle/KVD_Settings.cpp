/*
 * Holds the vehicle settings shared across the game and hands out the one skid-mark object of the
 * scene. FromJson fills the fields from the asset, Instance gives access to the loaded asset, and
 * SkidmarksInstance copies the skid-mark template on first demand. The copy is remembered in a
 * file-level handle, so callers share it until its scene goes away.
 */
#include "game/vehicle/KVD_Settings.hpp"

#include "engine/core/Runtime.hpp"
#include "game/foundation/config/ResourceFallback.hpp"
#include "game/vehicle/KVD_Skidmarks.hpp"
#include "game/vehicle/VehicleJson.hpp"

namespace {
// One skid-mark mesh per scene; the handle reads null once the scene that held it is gone.
eng::Ref<KVD_Skidmarks> skidmarksInstance;
}  // namespace

// Each key is spelled exactly like its field, so renaming one side alone cuts the link between
// them. A new setting needs its own line here, or its value in the JSON is ignored.
void KVD_Settings::FromJson(const nlohmann::json& json) {
    using VehicleJson::Read;
    Read(json, "toolbarSelectedIndex", toolbarSelectedIndex);
    Read(json, "maxAngularVelocity", maxAngularVelocity);
    Read(json, "behaviorType", behaviorType);
    Read(json, "useFixedWheelColliders", useFixedWheelColliders);
    Read(json, "controllerType", controllerType);
    Read(json, "verticalInput", verticalInput);
    Read(json, "horizontalInput", horizontalInput);
    Read(json, "handbrakeKB", handbrakeKB);
    Read(json, "startEngineKB", startEngineKB);
    Read(json, "lowBeamHeadlightsKB", lowBeamHeadlightsKB);
    Read(json, "highBeamHeadlightsKB", highBeamHeadlightsKB);
    Read(json, "rightIndicatorKB", rightIndicatorKB);
    Read(json, "leftIndicatorKB", leftIndicatorKB);
    Read(json, "hazardIndicatorKB", hazardIndicatorKB);
    Read(json, "shiftGearUp", shiftGearUp);
    Read(json, "shiftGearDown", shiftGearDown);
    Read(json, "NGear", NGear);
    Read(json, "boostKB", boostKB);
    Read(json, "slowMotionKB", slowMotionKB);
    Read(json, "changeCameraKB", changeCameraKB);
    Read(json, "enterExitVehicleKB", enterExitVehicleKB);
    Read(json, "useAutomaticGear", useAutomaticGear);
    Read(json, "runEngineAtAwake", runEngineAtAwake);
    Read(json, "keepEnginesAlive", keepEnginesAlive);
    Read(json, "autoReverse", autoReverse);
    Read(json, "autoReset", autoReset);
    VehicleJson::ReadTemplate(json, "contactSparkVFX", contactSparkVFX, name);
    VehicleJson::ReadTemplate(json, "slidingSparkVFX", slidingSparkVFX, name);
    Read(json, "units", units);
    Read(json, "uiType", uiType);
    Read(json, "useTelemetry", useTelemetry);
    Read(json, "useAccelerometerForSteering", useAccelerometerForSteering);
    Read(json, "useSteeringWheelForSteering", useSteeringWheelForSteering);
    Read(json, "UIButtonSensitivity", UIButtonSensitivity);
    Read(json, "UIButtonGravity", UIButtonGravity);
    Read(json, "gyroSensitivity", gyroSensitivity);
    Read(json, "useLightsAsVertexLights", useLightsAsVertexLights);
    Read(json, "useLightProjectorForLightingEffect", useLightProjectorForLightingEffect);
    Read(json, "setTagsAndLayers", setTagsAndLayers);
    Read(json, "KVDLayer", KVDLayer);
    Read(json, "KVDTag", KVDTag);
    Read(json, "tagAllChildrenGameobjects", tagAllChildrenGameobjects);
    VehicleJson::ReadTemplate(json, "exhaustGas", exhaustGas, name);
    // Only the template is stored here; the object that is used in the scene is the copy made by
    // SkidmarksInstance.
    VehicleJson::ReadTemplate(json, "skidmarks", skidmarks, name);
    VehicleJson::ReadTemplate(json, "projector", projector, name);
    Read(json, "projectorIgnoreLayer", projectorIgnoreLayer);
    // KVD_Exhaust::Start reads this flag and destroys its whole object when it is set, so changing
    // it later does not bring back exhausts that are already gone.
    Read(json, "dontUseAnyParticleEffects", dontUseAnyParticleEffects);
    Read(json, "dontUseChassisJoint", dontUseChassisJoint);
    Read(json, "dontUseSkidmarks", dontUseSkidmarks);
    VehicleJson::ReadClips(json, "gearShiftingClips", gearShiftingClips, name);
    VehicleJson::ReadClips(json, "crashClips", crashClips, name);
    VehicleJson::ReadClip(json, "reversingClip", reversingClip, name);
    VehicleJson::ReadClip(json, "windClip", windClip, name);
    VehicleJson::ReadClip(json, "brakeClip", brakeClip, name);
    VehicleJson::ReadClip(json, "indicatorClip", indicatorClip, name);
    VehicleJson::ReadClip(json, "NOSClip", NOSClip, name);
    VehicleJson::ReadClip(json, "NOSClipTwo", NOSClipTwo, name);
    VehicleJson::ReadClip(json, "NOSStartClip", NOSStartClip, name);
    VehicleJson::ReadClip(json, "turboClip", turboClip, name);
    VehicleJson::ReadClips(json, "blowoutClip", blowoutClip, name);
    // The exhaust gives its source the first clip at the start and picks a random one for each new
    // sound, so the order matters only for the first entry.
    VehicleJson::ReadClips(json, "exhaustFlameClips", exhaustFlameClips, name);
    Read(json, "useSharedAudioSources", useSharedAudioSources);
    Read(json, "maxGearShiftingSoundVolume", maxGearShiftingSoundVolume);
    Read(json, "maxCrashSoundVolume", maxCrashSoundVolume);
    Read(json, "maxWindSoundVolume", maxWindSoundVolume);
    Read(json, "maxBrakeSoundVolume", maxBrakeSoundVolume);
}

KVD_Settings& KVD_Settings::Instance() { return LoadOrEmpty<KVD_Settings>("KVD_Settings"); }

// Creates the skid-mark object on first use and returns the same one afterwards. Callers must be
// ready for null, which comes back when the settings name no template or the copy carries no
// KVD_Skidmarks.
KVD_Skidmarks* KVD_Settings::SkidmarksInstance() {
    // Once the old scene is gone the handle reads null, so this check fails and a new copy is made
    // for the new scene.
    if (auto* existing = skidmarksInstance.Get()) return existing;
    const auto& settings = Instance();
    eng::SceneObject* source = settings.skidmarks.Get();
    if (!source) return nullptr;
    // The copy sits at the world origin without rotation (the quaternion's first part is w), so
    // its local coordinates equal world coordinates.
    eng::SceneObject* copy = eng::Instantiate(*source, eng::Vector3(0.f), eng::Quaternion(1.f, 0.f, 0.f, 0.f));
    // A copy takes over the active state of its source, so a template kept switched off would
    // otherwise give an object that does nothing.
    copy->SetActive(true);
    skidmarksInstance = copy->GetComponent<KVD_Skidmarks>();
    return skidmarksInstance.Get();
}
