#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

// Tidies a list of markers: forwards toward the next marker, or an angle added marker by marker.
class AddRotation : public eng::Behaviour {
public:
    enum class AxisType { X = 0, Y = 1, Z = 2 };

    std::vector<eng::Ref<eng::Transform>> waypoints;
    eng::Vector3 rotation{0.f};  // degrees
    AxisType rotateAxis = AxisType::X;

    void AlignForward();
    void AddRotationAll();
};
