#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class ParticleSystem;
}

// The spark trail while a car's body scrapes along a surface: emits along each move of its emitter
// in proportion to the distance moved.
class SparkSlidingParticle : public eng::Behaviour {
public:
    eng::Ref<eng::ParticleSystem> ps;
    float rateOverDistance = 20;  // particles per metre
    eng::Vector3 previousPosition{0.f};

    // Moves the emitter there without emitting (a new contact never streaks from the old place).
    void SetPosition(eng::Vector3 position);
    // Moves the emitter there; a move of more than 0.1 m emits a streak facing back along it.
    void EmitDistance(eng::Vector3 position);

    void Start() override;

private:
    bool hasShape_ = false;
};
