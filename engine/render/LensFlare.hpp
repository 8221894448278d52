#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"

namespace eng {

// A glare drawn where a bright light source is seen; the game sets its colour and strength.
class LensFlare : public Behaviour {
public:
    Color color = Color::white;
    float brightness = 1.f;
    float fadeSpeed = 3.f;
};

}  // namespace eng
