#pragma once
#include "engine/core/Behaviour.hpp"

namespace eng {

// Clips the drawing and the touches of everything below it to its own rectangle (scroll viewports).
class RectMask2D : public Behaviour {};

}  // namespace eng
