/*
 * Decides each frame whether the exhaust shows fire, and drives the particles, light, flare and
 * sound together. Start finds the car and makes the sound source; Update reads gas, revs and boost
 * and passes the verdict to ShowFlames. The two share flameTime, which ShowFlames adds to while
 * flames are on and Update resets when the driver is on the gas.
 */
#include "game/vehicle/KVD_Exhaust.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Random.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_CreateAudioSource.hpp"
#include "game/vehicle/KVD_Settings.hpp"

namespace {

// Switches a part on or off by its own object; a part on the exhaust's own object by its flag.
void Show(eng::Behaviour* part, const eng::SceneObject& owner, bool on) {
    if (!part) return;
    // The exhaust's own object must stay active, because deactivating it would stop Update and the
    // flames could never come back.
    if (&part->sceneObject() == &owner) part->SetEnabled(on);
    else if (part->sceneObject().activeSelf() != on) part->sceneObject().SetActive(on);
}

}  // namespace

const KVD_Settings& KVD_Exhaust::Settings() {
    if (!KVDSettingsInstance) KVDSettingsInstance = &KVD_Settings::Instance();
    return *KVDSettingsInstance;
}

eng::ParticleSystemEmissionModule* KVD_Exhaust::subEmission() const {
    auto* ps = flame.Get();
    return ps ? &ps->emission : nullptr;
}

void KVD_Exhaust::Start() {
    const KVD_Settings& settings = Settings();
    if (settings.dontUseAnyParticleEffects) {
        eng::Destroy(&sceneObject());
        return;
    }
    carController = GetComponentInParent<KVD_CarController>();
    if (!carController) eng::LogWarning("KVD_Exhaust: " + sceneObject().name + " is not on a car");
    eng::AudioClip* clip = settings.exhaustFlameClips.empty() ? nullptr : settings.exhaustFlameClips.front();
    flameSource = KVD_CreateAudioSource::NewAudioSource(sceneObject(), "Exhaust Flame AudioSource", 10, 25, 1, clip,
                                                        false, false, false);
}

void KVD_Exhaust::Update() {
    KVD_CarController* car = carController.Get();
    bool show = false;
    if (car && car->engineRunning) {
        const float gas = car->GasInput();
        if (gas >= 0.25f) flameTime = 0;
        // The lift-off flame needs revs between 5000 and 5500 and lasts about half a second in
        // total, since flameTime grows while it shows. Pressing the gas to 0.25 or more arms it
        // again.
        const bool liftOff = car->useExhaustFlame && car->engineRPM >= 5000 && car->engineRPM <= 5500 &&
                             gas <= 0.25f && flameTime <= 0.5f;
        show = liftOff || car->boostInput >= 1.5f || previewFlames;
    }
    ShowFlames(show);
}

void KVD_Exhaust::ShowFlames(bool on) {
    eng::AudioSource* source = flameSource.Get();
    if (auto* emission = subEmission()) emission->enabled = on;
    Show(lensFlare.Get(), sceneObject(), on);
    Show(flameLight.Get(), sceneObject(), on);
    if (!on) {
        if (source && source->isPlaying()) source->Stop();
        return;
    }
    flameTime += eng::Time::deltaTime();
    KVD_CarController* car = carController.Get();
    const eng::Color colour = car && car->boostInput >= 1.5f ? boostFlameColor : flameColor;
    if (auto* light = flameLight.Get()) {
        // The light flickers between a quarter and full strength, picked anew each frame, and
        // scales with the sound's pitch.
        light->intensity = (source ? source->pitch : 1.f) * 5.f * eng::Random::Range(0.25f, 1.f);
        light->color = colour;
    }
    if (auto* ps = flame.Get()) ps->main.startColor = eng::MinMaxGradient(colour);
    if (auto* glare = lensFlare.Get()) glare->color = colour;
    // A new clip is picked only when the last one has ended, so a long flame plays a chain of
    // varied sounds instead of restarting one every frame.
    if (source && !source->isPlaying()) {
        const auto& clips = Settings().exhaustFlameClips;
        if (!clips.empty()) source->clip = clips[size_t(eng::Random::Range(0, int(clips.size())))];
        source->Play();
    }
}
