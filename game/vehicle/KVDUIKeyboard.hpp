#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/PressRelay.hpp"
#include "engine/ui/Selectable.hpp"

// Lets a keyboard drive through the HUD's own press and release handlers: W/Up gas, S/Down brake,
// A/Left and D/Right steer, Space handbrake, N nitro, E jump out.
class KVDUIKeyboard : public eng::Behaviour {
public:
    eng::Ref<eng::PressRelay> gas, brake, left, right, handbrake;
    eng::Ref<eng::Button> nitro, exitCar;

    void Update() override;

private:
    bool held_[5] = {};
};
