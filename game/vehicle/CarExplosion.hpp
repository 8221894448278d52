#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace eng {
class Renderer;
}

// Blows a car up once: fire and sound at once, smoke a little later, every body and wheel renderer
// burnt, the engine killed and the wheels switched off so the car drops onto its body. Armed while
// enabled (it goes off on the car's next collision), or set off with a delay.
class CarExplosion : public eng::Behaviour {
public:
    eng::Ref<KVD_CarController> target;
    std::shared_ptr<eng::Material> material;  // the burnt look
    eng::Ref<eng::AudioSource> sfx;
    std::vector<eng::Ref<eng::ParticleSystem>> explosionFXs;
    std::vector<eng::Ref<eng::ParticleSystem>> smokeFXs;
    float smokePlayDelayed = 0.6f;
    bool exploded = false;
    eng::Callback<> OnPlay;

    void SetTarget(KVD_CarController* car) { target = car; }
    void PlayDelayed(float delay);
    void Play();

    void OnEnable() override;
    void OnDisable() override;

    // Every slot of the renderer shows `burnt`; its property blocks are cleared.
    static void Burn(eng::Renderer& renderer, const std::shared_ptr<eng::Material>& burnt);

private:
    // The timed steps run on this object, or on the car while this one is inactive.
    eng::Behaviour* Runner();
    void Listen(bool on);

    // The car's collision callback holds one function: while armed, ours runs after the one that
    // was there, which is put back when disarmed.
    eng::Ref<KVD_CarController> listening_;
    eng::Callback<const eng::Collision&> previous_;
};
