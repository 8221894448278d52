#pragma once
#include <cstdint>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"

// Authoring tool: renders the main camera at a set resolution into a PNG under the data folder,
// on request or when the key "k" goes down.
class HiResScreenShots : public eng::Behaviour {
public:
    int32_t resWidth = 1920;
    int32_t resHeight = 1080;

    void Awake() override;
    void LateUpdate() override;
    // Asks for a shot in the next late update.
    void TakeHiResShot() { takeHiResShot = true; }

private:
    void TakeShot();

    bool takeHiResShot = false;
    eng::Ref<eng::Camera> camera;
};
