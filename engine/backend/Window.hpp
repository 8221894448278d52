#pragma once
#include <memory>
#include <string>

#include <SDL.h>

namespace eng::backend {

struct WindowSettings {
    std::string title = "Brontix";
    // A phone held sideways; any size and either orientation works, and the window resizes.
    int width = 960;
    int height = 540;
    bool vsync = true;
};

// The SDL window and its OpenGL 3.3 core context (functions through libepoxy).
class Window {
public:
    // Null, with the reason logged, when there is no display or no suitable context.
    static std::unique_ptr<Window> Open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    SDL_GLContext context() const { return context_; }
    // Size of the default framebuffer in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    // Whether buffer swaps wait for the display; when not, the loop paces itself.
    bool vsync() const { return vsync_; }
    void Swap();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace eng::backend
