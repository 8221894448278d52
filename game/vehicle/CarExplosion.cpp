/*
 * Blows up the target car, set off either by the car's collision callback, hooked while this
 * object is enabled, or by PlayDelayed. Both routes set exploded before the blast, so whichever
 * comes first shuts out the other. Play then moves the effect onto the car, starts fire, sound and
 * delayed smoke, swaps the materials and disables engine and wheels.
 */
#include "game/vehicle/CarExplosion.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Renderer.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/WheelVisual.hpp"

void CarExplosion::OnEnable() { Listen(true); }

void CarExplosion::OnDisable() { Listen(false); }

// Arming twice for the same car changes nothing, which keeps the callback from wrapping itself.
// When the target has changed, the old car gets its callback back first.
void CarExplosion::Listen(bool on) {
    if (on) {
        KVD_CarController* car = target.Get();
        if (!car || listening_.Get() == car) return;
        Listen(false);
        listening_ = car;
        previous_ = car->OnCollision.Take();
        eng::Ref<CarExplosion> self(this);
        // The handle is looked up at each collision, so a destroyed explosion is skipped while the
        // earlier callback still runs.
        car->OnCollision = [self, before = previous_.Get()](const eng::Collision& c) {
            if (before) before(c);
            CarExplosion* e = self.Get();
            if (!e || e->exploded) return;
            e->exploded = true;
            e->Play();
        };
    } else if (KVD_CarController* car = listening_.Get()) {
        car->OnCollision = previous_.Take();
        listening_ = {};
    }
}

namespace {

eng::Routine PlayAfter(eng::Ref<CarExplosion> self, float delay) {
    co_await eng::WaitSeconds(delay);
    if (auto* e = self.Get()) e->Play();
}

eng::Routine PlaySmoke(eng::Ref<CarExplosion> self, float delay) {
    co_await eng::WaitSeconds(delay);
    if (auto* e = self.Get())
        for (auto& fx : e->smokeFXs)
            if (auto* ps = fx.Get()) ps->Play(false);
}

}  // namespace

eng::Behaviour* CarExplosion::Runner() {
    if (sceneObject().activeInHierarchy()) return this;
    KVD_CarController* car = target.Get();
    return car && car->sceneObject().activeInHierarchy() ? car : nullptr;
}

void CarExplosion::PlayDelayed(float delay) {
    if (exploded) return;
    // Set before the wait, so a collision during the delay cannot set off a second blast.
    exploded = true;
    if (auto* runner = Runner()) runner->StartRoutine(PlayAfter(eng::Ref<CarExplosion>(this), delay));
    else Play();
}

// Property blocks would override the burnt material's values, so they are cleared first. A
// renderer with 3 slots loses its overall block and blocks 0 to 2, then gets 3 entries of the same
// material.
void CarExplosion::Burn(eng::Renderer& renderer, const std::shared_ptr<eng::Material>& burnt) {
    eng::MaterialPropertyBlock none;
    renderer.SetPropertyBlock(none);
    const size_t slots = renderer.sharedMaterials().size();
    for (size_t i = 0; i < slots; ++i) renderer.SetPropertyBlock(none, int(i));
    renderer.SetSharedMaterials(std::vector<std::shared_ptr<eng::Material>>(slots, burnt));
}

void CarExplosion::Play() {
    if (OnPlay) OnPlay.Invoke();
    KVD_CarController* car = target.Get();
    if (!car) {
        eng::LogWarning("CarExplosion: " + sceneObject().name + " has no car to blow up");
        return;
    }
    transform().SetParent(&car->transform(), false);
    transform().SetLocalPosition(eng::Vector3(0.f));
    transform().SetLocalRotation(eng::Quaternion(1.f, 0.f, 0.f, 0.f));

    for (auto& fx : explosionFXs)
        if (auto* ps = fx.Get()) ps->Play(false);
    // Runner is asked after the move under the car, since the new parent affects whether this
    // object counts as active. Without a runner there is no smoke.
    if (auto* runner = Runner()) runner->StartRoutine(PlaySmoke(eng::Ref<CarExplosion>(this), smokePlayDelayed));
    if (auto* s = sfx.Get()) s->Play();

    if (material) {
        if (auto* keeper = car->GetComponent<CarVisualKeeper>()) {
            for (auto& r : keeper->mainRenderers)
                if (auto* renderer = r.Get()) Burn(*renderer, material);
            for (auto& slot : keeper->wheelPositions) {
                eng::SceneObject* position = slot.Get();
                if (!position || position->transform().childCount() == 0) continue;
                auto* visual = position->transform().GetChild(0)->sceneObject().GetComponent<WheelVisual>();
                if (!visual) continue;
                for (auto* r : {visual->brake.Get(), visual->wheel.Get()})
                    if (r) Burn(*r, material);
            }
        }
    }

    car->KillEngine();
    for (auto* wheel : car->GetComponentsInChildren<KVD_WheelCollider>(true)) {
        wheel->SetEnabled(false);
        if (auto* collider = wheel->wheelCollider.Get()) collider->SetEnabled(false);
    }
}
