#pragma once
#include "engine/core/Behaviour.hpp"

// Sets the application's frame rate when created.
class TargetFramerate : public eng::Behaviour {
public:
    int targetFrameRate = 60;

    void Awake() override;
};
