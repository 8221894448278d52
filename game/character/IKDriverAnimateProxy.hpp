#pragma once
#include <string_view>

#include "engine/anim/AnimationEvent.hpp"
#include "engine/core/Behaviour.hpp"

// Weights of the IK driver's constraints, animated by the enter and exit clips.
class IKDriverAnimateProxy : public eng::Behaviour, public eng::AnimatedFields {
public:
    float weight = 1;
    float weightDriveHips = 0;
    float weightDriveLeftArm = 0;
    float weightDriveRightArm = 0;
    float weightDoorSpine = 0;
    float weightDoorLeftArm = 0;

    float* AnimatedField(std::string_view name) override;
};
