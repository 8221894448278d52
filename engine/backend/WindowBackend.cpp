#include "engine/backend/WindowBackend.hpp"

#include <epoxy/gl.h>

#include "engine/audio/AudioSystem.hpp"
#include "engine/backend/DebugPanelImGui.hpp"
#include "engine/backend/SdlInput.hpp"
#include "engine/backend/UiRenderer.hpp"
#include "engine/backend/Screenshot.hpp"
#include "engine/backend/SdlAudioOutput.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Subsystem.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng::backend {
namespace {

// Hooks the backend's drawing into the runtime's frame phases.
class FramePresenter : public Subsystem {
public:
    WindowBackend* backend = nullptr;
    void Run(FramePhase phase) override {
        if (!backend) return;
        if (phase == FramePhase::Render) backend->DrawScene();
    }
};

}  // namespace

WindowBackend::WindowBackend(Runtime& runtime, std::unique_ptr<Window> window)
    : runtime_(runtime), window_(std::move(window)), events_(runtime) {
    input_ = std::make_unique<SdlInput>(runtime_.GetSubsystem<Input>());
    UpdateSizes();
    ui_ = UiRenderer::Create();
    debugGui_ = DebugPanelImGui::Create(*window_);
    runtime_.GetSubsystem<DebugPanel>().SetDrawnByBackend(debugGui_ != nullptr);
    auto& audio = runtime_.GetSubsystem<AudioSystem>();
    if (auto out = SdlAudioOutput::Open(audio)) audio.SetOutput(std::move(out));
    runtime_.GetSubsystem<FramePresenter>().backend = this;
    // The UI and the debug panel go over the cameras' frame, before screenshots are taken.
    overlayHook_ = runtime_.GetSubsystem<RenderSystem>().AddPostRenderHook([this] { DrawOverlays(); });
}

WindowBackend::~WindowBackend() {
    if (auto* p = runtime_.FindSubsystem<FramePresenter>()) p->backend = nullptr;
    if (auto* render = runtime_.FindSubsystem<RenderSystem>()) render->RemovePostRenderHook(overlayHook_);
    if (auto* panel = runtime_.FindSubsystem<DebugPanel>()) panel->SetDrawnByBackend(false);
    // Sound stops with the window; play heads go on with the frame clock.
    if (auto* audio = runtime_.FindSubsystem<AudioSystem>()) audio->SetOutput(nullptr);
    debugGui_.reset();
    ui_.reset();
}

void WindowBackend::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_->ReleaseAll();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
        events_.Handle(e);
        // Over a debug panel the pointer and keys are the panel's.
        if (debugGui_ && debugGui_->ProcessEvent(e)) continue;
        input_->Handle(e);
    }
}

void WindowBackend::UpdateSizes() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->handle(), &w, &h);
    input_->SetSizes(w, h, window_->drawableWidth(), window_->drawableHeight());
}

void WindowBackend::DrawScene() {
    width_ = window_->drawableWidth();
    height_ = window_->drawableHeight();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // Until the 3-D renderer draws the cameras, the main camera's background fills the screen.
    Color sky(0.19f, 0.30f, 0.47f, 1);
    if (Camera* main = Camera::main()) sky = main->backgroundColor;
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void WindowBackend::DrawOverlays() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    if (ui_) ui_->Draw(width_, height_);
    if (debugGui_) debugGui_->Frame();
}

void WindowBackend::Present() { window_->Swap(); }

bool WindowBackend::SaveScreenshot(const std::filesystem::path& path) {
    Image image = ReadFramebuffer(window_->drawableWidth(), window_->drawableHeight());
    if (!WritePng(path, image)) return false;
    Log("Screenshot " + std::to_string(image.width) + "x" + std::to_string(image.height) + " written to " +
        path.string());
    return true;
}

}  // namespace eng::backend
