#pragma once
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/LensFlare.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"

class KVD_CarController;
class KVD_Settings;

// An exhaust pipe's flames: a pop of fire, light and sound when the driver lifts off near the rev
// limit, and a steady flame while boosting.
class KVD_Exhaust : public eng::Behaviour {
public:
    KVD_Settings* KVDSettingsInstance = nullptr;  // the game's settings when unset
    eng::Ref<KVD_CarController> carController;
    eng::MinMaxCurve emissionRate{0.f, 0.f};  // carried for the editor
    eng::Ref<eng::ParticleSystem> flame;
    float subEmissionRate = 0;  // carried for the editor
    eng::Ref<eng::Light> flameLight;
    float flameTime = 0;
    eng::Ref<eng::AudioSource> flameSource;
    eng::Color flameColor = eng::Color::white;
    eng::Color boostFlameColor = eng::Color::white;
    bool previewFlames = false;
    eng::Ref<eng::LensFlare> lensFlare;

    // The flame's emission (the module lives on the particle system); null without a flame.
    eng::ParticleSystemEmissionModule* subEmission() const;

    void Start() override;
    void Update() override;

private:
    const KVD_Settings& Settings();
    void ShowFlames(bool on);
};
