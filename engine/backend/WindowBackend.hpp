#pragma once
#include <filesystem>
#include <memory>

#include "engine/backend/Window.hpp"
#include "engine/backend/WindowEvents.hpp"

namespace eng {
class Runtime;
}

namespace eng::gl {
class Renderer;
}

namespace eng::backend {

class DebugPanelImGui;
class SdlInput;
class UiRenderer;

// Everything the game needs from the machine while a window is open: events in, frames and
// sound out. The runtime's frame draws through it: the cameras with the OpenGL renderer in the
// render phase, then the UI and the debug panel in the render system's post-render hook, so
// screenshots and end-of-frame routines see the finished frame.
class WindowBackend {
public:
    WindowBackend(Runtime& runtime, std::unique_ptr<Window> window);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Before each frame: takes every waiting event (input, pause, focus, quit) and the size.
    void BeginFrame();
    // Queues a left-button press or release at (fx, fy) of the window (top left 0, 0), as the mouse
    // would give it; the next BeginFrame takes it.
    void InjectMouseButton(float fx, float fy, bool down);
    // Shows the frame drawn by the last Runtime::Frame.
    void Present();
    // The next frame is also written to `path` as a PNG.
    void CaptureScreenshot(const std::filesystem::path& path);

    Window& window() { return *window_; }
    bool minimised() const { return events_.minimised(); }

private:
    void UpdateSizes();
    void DrawOverlays();

    Runtime& runtime_;
    std::unique_ptr<Window> window_;
    WindowEvents events_;
    std::shared_ptr<gl::Renderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<DebugPanelImGui> debugGui_;
    int overlayHook_ = 0;
    int width_ = 1;
    int height_ = 1;
};

}  // namespace eng::backend
