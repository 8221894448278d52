#pragma once
#include <filesystem>
#include <memory>

#include "engine/backend/Window.hpp"
#include "engine/backend/WindowEvents.hpp"

namespace eng {
class Runtime;
}

namespace eng::backend {

class DebugPanelImGui;
class SdlInput;
class UiRenderer;

// Everything the game needs from the machine while a window is open: events in, frames and
// sound out. The runtime's frame draws through it (3-D in the render phase, UI and the debug
// panel in the render system's post-render hook), so screenshots and end-of-frame routines see
// the finished frame.
class WindowBackend {
public:
    WindowBackend(Runtime& runtime, std::unique_ptr<Window> window);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Takes every waiting event: input, pause, focus, quit.
    void PollEvents();
    // Shows the frame drawn by the last Runtime::Frame.
    void Present();
    // Writes the frame drawn by the last Runtime::Frame (call before Present).
    bool SaveScreenshot(const std::filesystem::path& path);

    Window& window() { return *window_; }
    bool minimised() const { return events_.minimised(); }

    // Called from the runtime's frame.
    void DrawScene();
    void DrawOverlays();

    void UpdateSizes();

private:
    Runtime& runtime_;
    std::unique_ptr<Window> window_;
    WindowEvents events_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<DebugPanelImGui> debugGui_;
    int overlayHook_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace eng::backend
