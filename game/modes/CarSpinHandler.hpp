#pragma once
#include "engine/core/Ref.hpp"
#include "game/modes/stunts/SpinMotion.hpp"

class SpinningController;

// One per Track car: a spin trigger hands it a spin jump's settings, and it scripts the car's flight
// to the predicted touchdown.
class CarSpinHandler : public SpinMotion {
public:
    eng::Ref<eng::Rigidbody> targetRigidbody;
    eng::Ref<KVD_CarController> carController;
    bool isInitialize = false;

    void Init(KVD_CarController& car);
    void SetSpinConfig(const SpinningController& controller);
    void StartSpinning();
    void FixedUpdate() override;
};
