#pragma once
#include "engine/core/Behaviour.hpp"
#include "game/vehicle/CarAIConfig.hpp"

namespace eng {
class Collider;
}

// A trigger on the track that sets the AI cars' lane width for a while.
class LateralModifier : public eng::Behaviour {
public:
    RoadWidth width = RoadWidth::Center;
    float effectTime = 3;

    void OnTriggerEnter(eng::Collider& other) override;
};
