/*
 * Chooses which full-screen effects the camera's image pass draws. The setters and pulses change
 * the flags and the effects' enabled states, RefreshEnabled derives the component's own state from
 * the flags, and OnRenderImage reads the flags to pick a path. Start has to run before the first
 * boost pulse, because it records that pulse's target strength.
 */
#include "game/vehicle/camera/CameraFXController.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/render/Graphics.hpp"

CameraFXController* CameraFXController::Current() {
    if (auto* c = current.Get()) return c;
    // Covers the time before Awake and after the recorded controller is gone. The result is not
    // stored, so each such call searches again.
    return eng::FindFirstObjectOfType<CameraFXController>();
}

void CameraFXController::Awake() { current = eng::Ref<CameraFXController>(this); }

void CameraFXController::Start() {
    if (auto* u = fxUnderWater.Get()) u->Initialize();
    if (auto* w = fxWasted.Get()) w->UpdateMaterialProperties();
    if (auto* b = fxBoosted.Get()) {
        // Saved now because the pulse tween overwrites intensity: a configured 1.5 stays available
        // as the target for every later pulse.
        b->targetIntensity = b->intensity;
        b->UpdateMaterialProperties();
    }
    auto on = [](auto& ref) { return ref.Get() && ref.Get()->enabled(); };
    isUnderWaterEnabled = on(fxUnderWater);
    isWastedEnabled = on(fxWasted);
    isBoostedEnabled = on(fxBoosted);
    RefreshEnabled();
}

void CameraFXController::RefreshEnabled() {
    SetEnabled(isUnderWaterEnabled || isWastedEnabled || isBoostedEnabled);
}

void CameraFXController::SetUnderWaterEnabled(bool flag) {
    if (flag != isUnderWaterEnabled) {
        isUnderWaterEnabled = flag;
        if (auto* u = fxUnderWater.Get()) u->SetEnabled(flag);
    }
    // Runs even when the flag did not change, so the component's enabled state is brought back in
    // line with the flags.
    RefreshEnabled();
}

void CameraFXController::SetWastedEnabled(bool flag) {
    if (flag != isWastedEnabled) {
        isWastedEnabled = flag;
        if (auto* w = fxWasted.Get()) w->SetEnabled(flag);
    }
    RefreshEnabled();
}

void CameraFXController::Pulse(CameraFXBoost* fx) {
    if (!fx) return;
    fx->SetEnabled(true);
    isBoostedEnabled = true;
    eng::Ref<CameraFXController> self(this);
    eng::Ref<CameraFXBoost> effect(fx);
    // The callback holds Refs instead of raw pointers, because the controller or the effect may be
    // gone when the tween ends.
    fx->Trigger([self, effect] {
        if (auto* e = effect.Get()) e->SetEnabled(false);
        if (auto* s = self.Get()) {
            s->isBoostedEnabled = false;
            s->RefreshEnabled();
        }
    });
    SetEnabled(true);
}

void CameraFXController::TriggerBoosted() { Pulse(fxBoosted.Get()); }

// The nitro pulse draws through the same boost pass; its own intensity tween reaches the screen
// because the two boost effects share one material.
void CameraFXController::TriggerNitro() {
    if (auto* n = fxNitro.Get()) {
        // Done before the first pulse only, while intensity still holds the configured strength;
        // afterwards the target is above zero and this step is skipped.
        if (n->targetIntensity <= 0) {
            n->targetIntensity = n->intensity;
            n->UpdateMaterialProperties();
        }
    }
    Pulse(fxNitro.Get());
}

void CameraFXController::OnRenderImage(const std::shared_ptr<eng::RenderTexture>& source,
                                       const std::shared_ptr<eng::RenderTexture>& destination) {
    auto* under = fxUnderWater.Get();
    auto* wasted = fxWasted.Get();
    // A flag counts only if its effect exists. Under-water and wasted can combine, but the boost
    // is drawn only when neither of them is.
    if (isUnderWaterEnabled && under && !(isWastedEnabled && wasted)) {
        under->Draw(source, destination);
    } else if (isUnderWaterEnabled && under && isWastedEnabled && wasted) {
        // The wasted pass needs the under-water result as its input, so that result goes through a
        // temporary target shaped like the source.
        auto temp = eng::RenderTexture::GetTemporary(source->descriptor());
        under->Draw(source, temp);
        wasted->Draw(temp, destination);
        eng::RenderTexture::ReleaseTemporary(temp);
    } else if (isWastedEnabled && wasted) {
        wasted->Draw(source, destination);
    } else if (isBoostedEnabled && fxBoosted.Get()) {
        fxBoosted.Get()->Draw(source, destination);
    } else {
        // The image still has to reach the destination when no effect applies.
        eng::Graphics::Blit(source, destination);
    }
}
