#pragma once
#include "engine/core/Behaviour.hpp"

// Reverses the order of its object's children.
class ReverseSibling : public eng::Behaviour {
public:
    void ReverseChild();
};
