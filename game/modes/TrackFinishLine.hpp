#pragma once
#include "engine/core/Behaviour.hpp"

// The finish volume of a level: the player's car entering it wins the level (once; the hub drops
// any later win or lose).
class TrackFinishLine : public eng::Behaviour {
public:
    void OnTriggerEnter(eng::Collider& other) override;
};
