#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {
class MeshRenderer;
}

// Names a wheel template's parts: its size and the tyre shadow, brake and wheel renderers.
class WheelVisual : public eng::Behaviour {
public:
    float radius = 0.35f;
    float width = 0.25f;
    eng::Ref<eng::MeshRenderer> shadow;
    eng::Ref<eng::MeshRenderer> brake;
    eng::Ref<eng::MeshRenderer> wheel;
};
