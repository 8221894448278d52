#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/ParticleSystem.hpp"

// Emits particles along the path it is moved over, so many per unit travelled.
class ParticleDistanceEmiiter : public eng::Behaviour {
public:
    eng::Ref<eng::ParticleSystem> ps;
    float rateOverDistance = 1;
    eng::Vector3 previousPosition{0.f};

    void Start() override;
    void SetPosition(eng::Vector3 position, bool emit);
};
