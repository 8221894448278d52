#pragma once
#include <cstdint>

#include "engine/core/Behaviour.hpp"

// Sets the sorting order of the renderer on its object.
class RendererSortingOrder : public eng::Behaviour {
public:
    int32_t order = 0;

    void Start() override;
};
