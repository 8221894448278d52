#pragma once
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/debug/DebugGui.hpp"

struct ImFont;
struct ImGuiContext;

namespace eng::backend {

class Window;

// Draws the debug panel's overlays with Dear ImGui in the window, on top of everything else.
class DebugPanelImGui : public DebugGui {
public:
    // Null, logged, when ImGui cannot set up on this context.
    static std::unique_ptr<DebugPanelImGui> Create(Window& window);
    ~DebugPanelImGui() override;

    // Feeds ImGui; true when ImGui keeps the pointer or keyboard for itself (over a panel).
    bool ProcessEvent(const SDL_Event& event);
    bool wantsPointer() const;
    bool wantsKeyboard() const;
    // One ImGui frame around a pass of the debug panel.
    void Frame();

    void Box(const Rect& rect, Color color) override;
    void Label(const Rect& rect, std::string_view text, const DebugStyle& style) override;
    bool Button(const Rect& rect, std::string_view text, const DebugStyle& style) override;
    Vector2 BeginScrollView(const Rect& view, Vector2 scroll, const Rect& content, float barWidth) override;
    void EndScrollView() override;
    bool BeginWindow(std::string_view title) override;
    void EndWindow() override;
    bool CollapsingHeader(std::string_view text) override;
    void Text(std::string_view text) override;
    bool Button(std::string_view text) override;
    bool InputInt(std::string_view label, int& value) override;
    bool InputFloat(std::string_view label, float& value) override;
    bool Checkbox(std::string_view label, bool& value) override;
    bool InputText(std::string_view label, std::string& value) override;
    void Separator() override;

private:
    DebugPanelImGui() = default;
    void EnsureOverlay();
    ImFont* FontFor(int size, float& scale) const;

    ImGuiContext* context_ = nullptr;
    bool sdlReady_ = false;
    bool glReady_ = false;
    std::vector<ImFont*> fonts_;  // DejaVu Sans at rising sizes; empty: ImGui's own font
    bool overlayOpen_ = false;
    bool overlayHoveredOnly_ = false;
    int scrollDepth_ = 0;
    int nextId_ = 0;
};

}  // namespace eng::backend
