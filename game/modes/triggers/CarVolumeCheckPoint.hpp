#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/tween/Tween.hpp"

namespace eng {
class Collider;
}
class KVD_CarController;

// A checkpoint gate. The player's car passing it flashes the ring and the sign away, switches the
// gate off and reports it (the manager decides whether it becomes the respawn point); an AI car
// only notes it as the last one it crossed.
class CarVolumeCheckPoint : public eng::Behaviour {
public:
    eng::Ref<eng::Collider> raycastCollider;  // the ground a car respawned here is aligned on
    eng::Ref<eng::Renderer> ringRenderer, signRenderer;
    int order = 0;
    eng::Callback<CarVolumeCheckPoint&, KVD_CarController&> OnActivated;
    std::shared_ptr<eng::Material> ringMaterial, signMaterial;  // this gate's own instances
    eng::Color ringColor = eng::Color::white, signColor = eng::Color::white;
    bool isTriggered = false;

    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
    // The gate as it was at creation (every next chance).
    void ResetState();

private:
    void SetCollidersEnabled(bool enabled);
    eng::Tween ringFade_, signFade_;
};
