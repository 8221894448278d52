#include "engine/backend/WindowBackend.hpp"

#include <epoxy/gl.h>

#include "engine/audio/AudioSystem.hpp"
#include "engine/backend/DebugPanelImGui.hpp"
#include "engine/backend/Draw2D.hpp"
#include "engine/backend/TextRenderer.hpp"
#include "engine/backend/Screenshot.hpp"
#include "engine/backend/SdlAudioOutput.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Subsystem.hpp"
#include "engine/debug/DebugPanel.hpp"

namespace eng::backend {
namespace {

// Hooks the backend's drawing into the runtime's frame phases.
class FramePresenter : public Subsystem {
public:
    WindowBackend* backend = nullptr;
    void Run(FramePhase phase) override {
        if (!backend) return;
        if (phase == FramePhase::Render) backend->DrawScene();
        else if (phase == FramePhase::PostRender) backend->DrawOverlays();
    }
};

}  // namespace

WindowBackend::WindowBackend(Runtime& runtime, std::unique_ptr<Window> window)
    : runtime_(runtime), window_(std::move(window)), events_(runtime) {
    draw2d_ = std::make_unique<Draw2D>();
    if (!draw2d_->Init()) draw2d_.reset();
    text_ = TextRenderer::Create();
    debugGui_ = DebugPanelImGui::Create(*window_);
    runtime_.GetSubsystem<DebugPanel>().SetDrawnByBackend(debugGui_ != nullptr);
    auto& audio = runtime_.GetSubsystem<AudioSystem>();
    if (auto out = SdlAudioOutput::Open(audio)) audio.SetOutput(std::move(out));
    runtime_.GetSubsystem<FramePresenter>().backend = this;
}

WindowBackend::~WindowBackend() {
    if (auto* p = runtime_.FindSubsystem<FramePresenter>()) p->backend = nullptr;
    if (auto* panel = runtime_.FindSubsystem<DebugPanel>()) panel->SetDrawnByBackend(false);
    // Sound stops with the window; play heads go on with the frame clock.
    if (auto* audio = runtime_.FindSubsystem<AudioSystem>()) audio->SetOutput(nullptr);
    debugGui_.reset();
    text_.reset();
    draw2d_.reset();
}

void WindowBackend::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (debugGui_ && debugGui_->ProcessEvent(e)) continue;
        events_.Handle(e);
    }
}

void WindowBackend::DrawScene() {
    width_ = window_->drawableWidth();
    height_ = window_->drawableHeight();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClearColor(0.2f, 0.3f, 0.45f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void WindowBackend::DrawOverlays() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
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
