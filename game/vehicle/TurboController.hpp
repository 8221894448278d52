#pragma once
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/vehicle/CarLinks.hpp"
#include "game/vehicle/CarNitroConfig.hpp"

// The nitro on a car's nitro child: while the input holds and the budget lasts it pushes the car
// forward, presses it onto the road and plays its particles and sound. The push is applied once a
// frame from the car's frame step.
class TurboController : public eng::Behaviour, public ICarNitro {
public:
    std::vector<eng::Ref<eng::ParticleSystem>> particleFXs;
    eng::Ref<eng::Rigidbody> target;
    eng::Ref<eng::AudioSource> audioSource;
    const CarNitroConfig* nitroConfig = nullptr;  // the defaults when unset
    float soundDistance = 4;
    bool isActive_ = false;
    float activeTime = 0;  // seconds of nitro left
    eng::Ref<KVD_CarController> carController;
    bool isEffectOnly = false;

    const CarNitroConfig& config() const { return nitroConfig ? *nitroConfig : CarNitroConfig::Default(); }
    float duration() const { return config().duration; }

    void SetTarget(eng::Rigidbody* body) override { target = eng::Ref<eng::Rigidbody>(body); }
    void Initialize() override;
    void ResetState() override;
    void OnUpdate(float input, float deltaTime) override;
    bool isActive() const override { return isActive_; }
    void PlayFx();
    void StopFx() override;
    void StickOnRoad();
};
