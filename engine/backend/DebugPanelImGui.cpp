/*
 * Runs one Dear ImGui frame around the debug panel and turns its drawing calls into ImGui ones.
 * Frame resets the per-frame state, lets DebugPanel draw through this object, closes what is still
 * open and renders. Placed calls take a rectangle and share one full-screen overlay, opened by the
 * first of them through EnsureOverlay; laid-out calls go to whatever ImGui window is current.
 * ProcessEvent feeds input in between and answers from the capture state that the last frame left.
 */
#include "engine/backend/DebugPanelImGui.hpp"

#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <string>

#include "engine/backend/FontFile.hpp"
#include "engine/backend/Window.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/debug/DebugPanel.hpp"

namespace eng::backend {
namespace {
// Must stay in rising order: FontFor takes the first face that is large enough.
constexpr float kFontSizes[] = {16.f, 32.f, 64.f};

// Clamps before scaling, so out-of-range colours cannot wrap, and adds 0.5 to round to nearest:
// 0.5 becomes 128.
ImU32 ToImColor(Color c) {
    return IM_COL32(int(std::clamp(c.r, 0.f, 1.f) * 255.f + 0.5f), int(std::clamp(c.g, 0.f, 1.f) * 255.f + 0.5f),
                    int(std::clamp(c.b, 0.f, 1.f) * 255.f + 0.5f), int(std::clamp(c.a, 0.f, 1.f) * 255.f + 0.5f));
}

// Placed coordinates are relative to the current window's content, scrolled.
ImVec2 ToScreen(float x, float y) {
    // With the window at x 100 and scrolled by 20, a placed x of 30 lands at 110 on screen. Draw
    // lists need such absolute positions, unlike SetCursorPos.
    ImVec2 p = ImGui::GetWindowPos();
    return ImVec2(p.x + x - ImGui::GetScrollX(), p.y + y - ImGui::GetScrollY());
}
}  // namespace

std::unique_ptr<DebugPanelImGui> DebugPanelImGui::Create(Window& window) {
    std::unique_ptr<DebugPanelImGui> gui(new DebugPanelImGui());
    IMGUI_CHECKVERSION();
    gui->context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file next to the binary
    ImGui::StyleColorsDark();

    std::filesystem::path fontPath = FindDejaVuSans();
    if (!fontPath.empty()) {
        for (float size : kFontSizes)
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), size)) gui->fonts_.push_back(f);
    }
    // Here fonts_ stays empty, which makes FontFor scale ImGui's current font instead.
    if (gui->fonts_.empty()) io.Fonts->AddFontDefault();

    gui->sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.context());
    // The renderer is set up only after the SDL side succeeded. On failure the returned null
    // destroys the half-built object, and the two flags tell the destructor which backends to shut
    // down.
    gui->glReady_ = gui->sdlReady_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!gui->glReady_) {
        LogWarning("The debug panel cannot draw on this OpenGL context");
        return nullptr;
    }
    return gui;
}

DebugPanelImGui::~DebugPanelImGui() {
    if (!context_) return;
    // Both backend shutdowns act on the current context, so it is selected first and destroyed
    // last.
    ImGui::SetCurrentContext(context_);
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlReady_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

// Every event reaches ImGui, but only pointer and keyboard events can be reported as kept. Others,
// such as window events, return false so that the game handles them too.
bool DebugPanelImGui::ProcessEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return wantsPointer();
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return wantsKeyboard();
        default:
            return false;
    }
}

// The overlay covers the screen, so WantCaptureMouse alone would hold the pointer everywhere; the
// flag that Frame computes lets clicks on its empty space through.
bool DebugPanelImGui::wantsPointer() const { return ImGui::GetIO().WantCaptureMouse && !overlayHoveredOnly_; }
bool DebugPanelImGui::wantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }

void DebugPanelImGui::Frame() {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    overlayOpen_ = false;
    scrollDepth_ = 0;
    // Restarting the ids each frame gives the same sequence of placed widgets the same ids, which
    // ImGui needs to follow a press or a scroll from one frame to the next.
    nextId_ = 0;
    if (auto* panel = Runtime::Current().FindSubsystem<DebugPanel>()) panel->Draw(*this);
    while (scrollDepth_ > 0) EndScrollView();  // an overlay that forgot its EndScrollView
    // The overlay spans the screen: only its widgets, not its empty space, keep the pointer from the game.
    overlayHoveredOnly_ = false;
    if (overlayOpen_) {
        // Must run before End, while the overlay is still the current window. Child windows count,
        // so scroll views are covered; an active item keeps the pointer even when a drag has left
        // it.
        overlayHoveredOnly_ = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && !ImGui::IsAnyItemHovered() &&
                              !ImGui::IsAnyItemActive();
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// --- placed calls draw into one transparent full-screen window

void DebugPanelImGui::EnsureOverlay() {
    // Inside a scroll view the current window is the child, and placed calls must go there.
    // Otherwise the overlay is begun once a frame and left open for Frame to end.
    if (overlayOpen_ || scrollDepth_ > 0) return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::Begin("##debug-overlay", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoMove);
    overlayOpen_ = true;
}

// Picks the smallest loaded face that is at least the wanted size, else the largest, and returns
// the remaining factor in scale. Size 24 uses the 32 face at 0.75; size 100 uses the 64 face at
// 1.5625. A size of 0 or less means the current font's size.
ImFont* DebugPanelImGui::FontFor(int size, float& scale) const {
    ImFont* font = ImGui::GetFont();
    float want = size > 0 ? float(size) : font->FontSize;
    for (ImFont* f : fonts_) {
        font = f;
        if (f->FontSize >= want) break;
    }
    scale = want / font->FontSize;
    return font;
}

void DebugPanelImGui::Box(const Rect& r, Color color) {
    EnsureOverlay();
    ImGui::GetWindowDrawList()->AddRectFilled(ToScreen(r.x, r.y), ToScreen(r.x + r.width, r.y + r.height),
                                              ToImColor(color));
}

void DebugPanelImGui::Label(const Rect& r, std::string_view text, const DebugStyle& style) {
    EnsureOverlay();
    float scale = 1;
    ImFont* font = FontFor(style.fontSize, scale);
    float size = font->FontSize * scale;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Measured with the same wrap width as the drawing below, so alignment holds for wrapped text
    // as well. Text 80 wide in a 200-wide rectangle is shifted by 60 when centred.
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, r.width, begin, end);
    float x = r.x;
    if (style.align == DebugTextAlign::Center) x += (r.width - extent.x) * 0.5f;
    else if (style.align == DebugTextAlign::Right) x += r.width - extent.x;
    float y = r.y + (r.height - extent.y) * 0.5f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Text larger than the rectangle is cut at its edges rather than spilling over its neighbours.
    ImVec4 clip(ToScreen(r.x, r.y).x, ToScreen(r.x, r.y).y, ToScreen(r.XMax(), r.YMax()).x,
                ToScreen(r.XMax(), r.YMax()).y);
    ImU32 col = ToImColor(style.textColor);
    list->AddText(font, size, ToScreen(x, y), col, begin, end, r.width, &clip);
    // No bold face is loaded: a second pass one pixel over reads as bold.
    if (style.bold) list->AddText(font, size, ToScreen(x + 1, y), col, begin, end, r.width, &clip);
}

bool DebugPanelImGui::Button(const Rect& r, std::string_view text, const DebugStyle& style) {
    EnsureOverlay();
    float scale = 1;
    ImFont* font = FontFor(style.fontSize, scale);
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(scale);
    // ImGui derives a widget's identity from its label, so the counter keeps two buttons with
    // equal text apart.
    ImGui::PushID(nextId_++);
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ToImColor(style.textColor)));
    bool pressed = ImGui::Button(std::string(text).c_str(), ImVec2(r.width, r.height));
    ImGui::PopStyleColor();
    ImGui::PopID();
    // The font scale belongs to the window and would otherwise carry over to later widgets.
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
    return pressed;
}

// Leaves a style variable, an id and a child window pushed; EndScrollView takes them off again.
// Until then placed calls are relative to this view's content.
Vector2 DebugPanelImGui::BeginScrollView(const Rect& view, Vector2 scroll, const Rect& content, float barWidth) {
    EnsureOverlay();
    ImGui::SetCursorPos(ImVec2(view.x, view.y));
    ImGui::SetNextWindowContentSize(ImVec2(content.width, content.height));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, std::max(4.f, barWidth));
    ImGui::PushID(nextId_++);
    ImGui::BeginChild("##scroll", ImVec2(view.width, view.height), false, ImGuiWindowFlags_HorizontalScrollbar);
    ++scrollDepth_;
    // Scroll given by the caller wins unless the person dragged or wheeled this frame.
    if (!ImGui::IsWindowHovered() || !ImGui::IsMouseDown(0)) {
        ImGui::SetScrollX(scroll.x);
        ImGui::SetScrollY(scroll.y);
    }
    // ImGui applies a newly set scroll when the child next begins, so these are the offsets this
    // frame is drawn with.
    return Vector2(ImGui::GetScrollX(), ImGui::GetScrollY());
}

void DebugPanelImGui::EndScrollView() {
    // An unmatched call is ignored, since popping here would unbalance ImGui's stacks. The pops
    // below mirror the pushes in BeginScrollView in reverse.
    if (scrollDepth_ == 0) return;
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::PopStyleVar();
    --scrollDepth_;
}

// --- laid-out calls

bool DebugPanelImGui::BeginWindow(std::string_view title) {
    // With no layout file, these first-use values apply anew on each run; after that the window
    // stays where it was moved. EndWindow is needed even when this returns false for a collapsed
    // window.
    ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
    return ImGui::Begin(std::string(title).c_str());
}
void DebugPanelImGui::EndWindow() { ImGui::End(); }
bool DebugPanelImGui::CollapsingHeader(std::string_view text) {
    return ImGui::CollapsingHeader(std::string(text).c_str());
}
// Takes the range directly, so the view needs no terminator and a percent sign is plain text.
void DebugPanelImGui::Text(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }
bool DebugPanelImGui::Button(std::string_view text) { return ImGui::Button(std::string(text).c_str()); }
bool DebugPanelImGui::InputInt(std::string_view label, int& value) {
    return ImGui::InputInt(std::string(label).c_str(), &value);
}
bool DebugPanelImGui::InputFloat(std::string_view label, float& value) {
    return ImGui::InputFloat(std::string(label).c_str(), &value);
}
bool DebugPanelImGui::Checkbox(std::string_view label, bool& value) {
    return ImGui::Checkbox(std::string(label).c_str(), &value);
}
// This overload from imgui_stdlib resizes the string as the text grows, so no fixed buffer limits
// it.
bool DebugPanelImGui::InputText(std::string_view label, std::string& value) {
    return ImGui::InputText(std::string(label).c_str(), &value);
}
void DebugPanelImGui::Separator() { ImGui::Separator(); }

}  // namespace eng::backend
