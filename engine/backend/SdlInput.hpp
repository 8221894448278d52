#pragma once
#include <unordered_map>

#include <SDL.h>

#include "engine/input/KeyCode.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Input;
}

namespace eng::backend {

// Feeds SDL's mouse, touch and keyboard events into the input module. Positions go from window
// coordinates (y down) to drawable pixels with the origin at the bottom left.
class SdlInput {
public:
    explicit SdlInput(Input& input) : input_(input) {}
    // Window size in SDL's coordinates and the drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // True when the event was input.
    bool Handle(const SDL_Event& event);
    // Focus lost: nothing stays held.
    void ReleaseAll();

    static KeyCode MapKey(SDL_Scancode code);

private:
    Vector2 FromWindow(float x, float y) const;
    int FingerFor(SDL_FingerID id, bool create);

    Input& input_;
    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
    std::unordered_map<SDL_FingerID, int> fingers_;
};

}  // namespace eng::backend
