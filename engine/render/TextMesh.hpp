#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace eng {

// A line of text in the world, centred on its object and facing along its forward.
class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white;
    float characterSize = 0.1f;  // world height of one line
};

}  // namespace eng
