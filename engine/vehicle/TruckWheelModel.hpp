#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {

class WheelCollider;

// Puts a wheel's model where its collider says the wheel is: down the suspension, steered, rolling.
class TruckWheelModel : public Behaviour {
public:
    Ref<WheelCollider> wheel;
    void LateUpdate() override;
};

}  // namespace eng
