#pragma once
#include "engine/core/Behaviour.hpp"

namespace content {

// The services steps of the home scene's start: cached remote values first, then, once Firebase is
// ready, remote configuration (which builds the ad networks before it fetches). Once per process.
class ServicesStartup : public eng::Behaviour {
public:
    void Start() override;
    static inline bool started = false;
};

}  // namespace content
