#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/CullingGroup.hpp"
#include "engine/render/ParticleSystem.hpp"

// Pauses a particle system and hides its renderers while one sphere around it is out of the main
// camera's view, instead of simulating and drawing it there.
class CustomParticleCulling : public eng::Behaviour {
public:
    CustomParticleCulling() = default;
    // A copy takes the settings; its culling group is made when it is first enabled.
    CustomParticleCulling(const CustomParticleCulling& other);

    float cullingRadius = 10.f;
    eng::Ref<eng::ParticleSystem> target;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnStateChanged(const eng::CullingGroupEvent& e);
    void SetVisible(bool visible);

    std::unique_ptr<eng::CullingGroup> cullingGroup;
    std::vector<eng::Ref<eng::ParticleSystemRenderer>> particleRenderers;
    bool taken = false;
};
