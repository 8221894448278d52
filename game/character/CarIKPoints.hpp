#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

// The points on a car the character's IK reaches for while it gets in.
class CarIKPoints : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> hip_Target;
    eng::Ref<eng::Transform> armLeft_Target, armRight_Target;
    eng::Ref<eng::Transform> armLeft_Hint, armRight_Hint;
    eng::Ref<eng::Transform> armLeft_CloseDoor_Target, armLeft_CloseDoor_Hint;
    eng::Ref<eng::Transform> spine_CloseDoor_Target;
};
