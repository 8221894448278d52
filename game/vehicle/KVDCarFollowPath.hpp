#pragma once
#include "engine/core/Behaviour.hpp"

// A trigger volume at the entry of a stunt piece: a car that enters starts following the path.
class KVDCarFollowPath : public eng::Behaviour {
public:
    float steeringSensitivity = 1;
    float lateralOffsetSpeed = 12;
    float maxLateralOffset = 10;
    bool ignorePlayer = false;

    void OnTriggerEnter(eng::Collider& other) override;
};
