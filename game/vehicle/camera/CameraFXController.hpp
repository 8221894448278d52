/*
 * Declares the component that ties four effect components to the camera's image pass. The
 * under-water and wasted effects are switched by a caller's flag, while the boosted and nitro ones
 * are started by triggers and take no flag from the caller.
 */
#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"
#include "game/vehicle/camera/CameraFXBoost.hpp"
#include "game/vehicle/camera/CameraFXUnderWater.hpp"
#include "game/vehicle/camera/CameraFXWasted.hpp"

// The main camera's effect switchboard: enabled exactly while an effect flag is set, so its image
// pass runs only then.
class CameraFXController : public eng::Behaviour, public eng::ImageEffect {
public:
    static inline eng::Ref<CameraFXController> current;
    static CameraFXController* Current();

    eng::Ref<CameraFXUnderWater> fxUnderWater;
    eng::Ref<CameraFXWasted> fxWasted;
    eng::Ref<CameraFXBoost> fxBoosted;
    eng::Ref<CameraFXBoost> fxNitro;
    bool isUnderWaterEnabled = false;
    bool isWastedEnabled = false;
    bool isBoostedEnabled = false;

    void Awake() override;
    void Start() override;

    void SetUnderWaterEnabled(bool flag);
    void SetWastedEnabled(bool flag);
    void TriggerBoosted();
    void TriggerNitro();

    void OnRenderImage(const std::shared_ptr<eng::RenderTexture>& source,
                       const std::shared_ptr<eng::RenderTexture>& destination) override;

private:
    // Takes either pulse, since fxBoosted and fxNitro share the type CameraFXBoost;
    // isBoostedEnabled is the one pulse flag declared here, with none of its own for nitro.
    void Pulse(CameraFXBoost* fx);
    void RefreshEnabled();
};
