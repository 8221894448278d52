/*
 * Connects the window, the GL renderer, the UI, the debug panel, input and sound to the runtime's
 * subsystems while a window is open. BeginFrame drains the SDL events and refreshes the sizes, the
 * runtime's frame reaches DrawOverlays through the post-render hook, and Present swaps the
 * buffers. The constructor registers these parts with the subsystems, and the destructor withdraws
 * them before it frees the GL objects. The renderer may be missing, in which case the overlays
 * draw on a screen cleared to black.
 */
#include "engine/backend/WindowBackend.hpp"

#include <epoxy/gl.h>

#include "engine/audio/AudioSystem.hpp"
#include "engine/backend/DebugPanelImGui.hpp"
#include "engine/backend/SdlAudioOutput.hpp"
#include "engine/backend/SdlInput.hpp"
#include "engine/backend/UiRenderer.hpp"
#include "engine/backend/gl/Renderer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng::backend {

WindowBackend::WindowBackend(Runtime& runtime, std::unique_ptr<Window> window)
    : runtime_(runtime), window_(std::move(window)), events_(runtime) {
    auto& render = runtime_.GetSubsystem<RenderSystem>();
    renderer_ = std::make_shared<gl::Renderer>();
    if (renderer_->Init()) {
        render.SetBackend(renderer_);
    } else {
        LogError("The OpenGL renderer cannot run here: only the UI will be drawn");
        renderer_.reset();
    }
    // The input object has to exist before UpdateSizes, which passes it the sizes without a null
    // check.
    input_ = std::make_unique<SdlInput>(runtime_.GetSubsystem<Input>());
    UpdateSizes();

    ui_ = UiRenderer::Create();
    // The lambda keeps a bare pointer to the renderer, so ui_ must go before renderer_, as the
    // destructor does.
    if (ui_ && renderer_) ui_->textures = [r = renderer_.get()](const Texture& t) { return r->TextureId(t); };
    debugGui_ = DebugPanelImGui::Create(*window_);
    runtime_.GetSubsystem<DebugPanel>().SetDrawnByBackend(debugGui_ != nullptr);
    // The UI and the debug panel go over the cameras' frame, before screenshots are taken.
    overlayHook_ = render.AddPostRenderHook([this] { DrawOverlays(); });

    auto& audio = runtime_.GetSubsystem<AudioSystem>();
    if (auto out = SdlAudioOutput::Open(audio)) audio.SetOutput(std::move(out));
}

WindowBackend::~WindowBackend() {
    // Sound stops with the window; play heads go on with the frame clock.
    if (auto* audio = runtime_.FindSubsystem<AudioSystem>()) audio->SetOutput(nullptr);
    if (auto* panel = runtime_.FindSubsystem<DebugPanel>()) panel->SetDrawnByBackend(false);
    if (auto* render = runtime_.FindSubsystem<RenderSystem>()) {
        render->RemovePostRenderHook(overlayHook_);
        // A backend that someone else installed in the meantime stays in place.
        if (renderer_ && render->installedBackend() == renderer_) render->SetBackend(nullptr);
    }
    // GL objects go while the context is still there.
    debugGui_.reset();
    ui_.reset();
    // Shutdown is called explicitly because the renderer's destructor does not free its GL
    // objects. window_ is a member, so it outlives this body and keeps the context.
    if (renderer_) renderer_->Shutdown();
    renderer_.reset();
}

void WindowBackend::BeginFrame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_->ReleaseAll();
        events_.Handle(e);
        // Over a debug panel the pointer and keys are the panel's.
        if (debugGui_ && debugGui_->ProcessEvent(e)) continue;
        input_->Handle(e);
    }
    UpdateSizes();
}

void WindowBackend::InjectMouseButton(float fx, float fy, bool down) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->handle(), &w, &h);
    int x = static_cast<int>(fx * static_cast<float>(w)), y = static_cast<int>(fy * static_cast<float>(h));
    Uint32 id = SDL_GetWindowID(window_->handle());
    SDL_Event motion{};
    // The motion is queued ahead of the button so that the pointer is in place when the press
    // arrives. In a window 960 units wide, fx 0.5 gives x 480.
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
    SDL_Event button{};
    button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    button.button.clicks = 1;
    button.button.x = x;
    button.button.y = y;
    SDL_PushEvent(&button);
}

void WindowBackend::UpdateSizes() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->handle(), &w, &h);
    // At least 1 in each direction, so later divisions by the size cannot meet zero.
    width_ = std::max(1, window_->drawableWidth());
    height_ = std::max(1, window_->drawableHeight());
    input_->SetSizes(w, h, width_, height_);
    if (renderer_) renderer_->SetFramebuffer(0, width_, height_);
}

void WindowBackend::DrawOverlays() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // With no renderer no camera has cleared the screen, so it is done here before the UI draws.
    if (!renderer_) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (ui_) ui_->Draw(width_, height_);
    if (debugGui_) debugGui_->Frame();
}

void WindowBackend::Present() { window_->Swap(); }

void WindowBackend::CaptureScreenshot(const std::filesystem::path& path) {
    runtime_.GetSubsystem<RenderSystem>().CaptureScreenshot(path);
}

}  // namespace eng::backend
