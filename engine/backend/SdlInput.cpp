/*
 * Turns SDL events into calls on the engine's Input, with positions in drawable pixels counted
 * from the bottom left. Handle is the entry: mouse positions pass through FromWindow, fingers
 * through FingerFor and keys through MapKey. SetSizes has to run first and after a resize, since
 * both position conversions use the stored sizes. A finger stays in the map from its down to its
 * up, or until ReleaseAll.
 */
#include "engine/backend/SdlInput.hpp"

#include <algorithm>

#include "engine/input/Input.hpp"

namespace eng::backend {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // At least 1, since FromWindow divides by the window size.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
    input_.SetScreenSize(pixelWidth_, pixelHeight_);
}

// With an 800x600 window and 1600x1200 pixels, (100, 50) scales to (200, 100) and flips to (200,
// 1100).
Vector2 SdlInput::FromWindow(float x, float y) const {
    float px = x * float(pixelWidth_) / float(windowWidth_);
    float py = y * float(pixelHeight_) / float(windowHeight_);
    return Vector2(px, float(pixelHeight_) - py);
}

// Touch fingers get the lowest small id that neither another finger nor the mouse's touch holds.
int SdlInput::FingerFor(SDL_FingerID id, bool create) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // With fingers on 0 and 2 and the mouse's touch on 5, the new finger gets 1.
    int candidate = 0;
    for (;; ++candidate) {
        bool taken = candidate == input_.mouseFingerId();
        for (auto& [sdl, mine] : fingers_) taken = taken || mine == candidate;
        if (!taken) break;
    }
    fingers_[id] = candidate;
    return candidate;
}

bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // the touch itself is fed below
            input_.FeedMouseMove(FromWindow(float(e.motion.x), float(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (button < 0) return true;
            // The move goes first so the press or release counts at the place of the click, even
            // when no motion event came before.
            input_.FeedMouseMove(FromWindow(float(e.button.x), float(e.button.y)));
            input_.FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives fingers as fractions of the window with y down, so the window size plays
            // no part: y 0.25 on 1200 pixels becomes 900.
            Vector2 p(e.tfinger.x * float(pixelWidth_), (1.f - e.tfinger.y) * float(pixelHeight_));
            // Only a down may create an id; a finger still on the glass after ReleaseAll has none,
            // so its moves and its up are dropped.
            if (e.type == SDL_FINGERDOWN) {
                input_.FeedTouchDown(FingerFor(e.tfinger.fingerId, true), p);
            } else if (int id = FingerFor(e.tfinger.fingerId, false); id >= 0) {
                if (e.type == SDL_FINGERMOTION) {
                    input_.FeedTouchMove(id, p);
                } else {
                    input_.FeedTouchUp(id, p);
                    // Erased after the up is fed, which frees the id for the next finger.
                    fingers_.erase(e.tfinger.fingerId);
                }
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;
            KeyCode key = MapKey(e.key.keysym.scancode);
            if (key != KeyCode::None) input_.FeedKey(key, e.type == SDL_KEYDOWN);
            return true;
        }
        default:
            return false;
    }
}

void SdlInput::ReleaseAll() {
    fingers_.clear();
    input_.FeedReleaseAll();
}

// Each range is mapped by its offset, which needs both enums to list it without gaps; 0 follows 9
// in SDL's codes and so has its own case. Keys without a match give None, which Handle doesn't
// feed.
KeyCode SdlInput::MapKey(SDL_Scancode code) {
    // Scan codes, not key symbols: W, A, S and D stay where the fingers are on any layout.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return KeyCode(int(KeyCode::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

}  // namespace eng::backend
