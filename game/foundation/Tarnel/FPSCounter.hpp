#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"

namespace Tarnel {

// Frames per second averaged over `updateInterval`.
class FPSCounter : public eng::Behaviour {
public:
    float updateInterval = 0.5f;

    void Start() override;
    void Update() override;

    float fps() const { return fps_; }
    // The label text: the rate with two decimals, then "FPS".
    std::string Label() const;

private:
    float countdown_ = 0;
    float accumulated_ = 0;
    int frames_ = 0;
    float fps_ = 0;
};

}  // namespace Tarnel
