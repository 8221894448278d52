#pragma once
#include "engine/core/Behaviour.hpp"

namespace eng {

// The ears of the scene: positioned voices are heard from the first enabled listener.
class AudioListener : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
