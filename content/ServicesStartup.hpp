#pragma once
#include "engine/core/Behaviour.hpp"

namespace content {

// Stands in for the home scene controller's start-up: runs GameStartup at the start scene's start.
class ServicesStartup : public eng::Behaviour {
public:
    void Start() override;
};

}  // namespace content
