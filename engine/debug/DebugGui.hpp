#pragma once
#include <string>
#include <string_view>

#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector.hpp"

namespace eng {

enum class DebugTextAlign { Left, Center, Right };

struct DebugStyle {
    int fontSize = 0;  // 0: the panel's own size
    Color textColor = Color::white;
    bool bold = false;
    DebugTextAlign align = DebugTextAlign::Center;
};

// The immediate-mode calls a debug overlay makes once per pass. Placed calls take screen
// pixels from the top left corner; window calls lay themselves out inside a titled window.
// The window backend draws them with ImGui; headless runs record them.
class DebugGui {
public:
    virtual ~DebugGui() = default;

    // --- placed
    virtual void Box(const Rect& rect, Color color) = 0;
    virtual void Label(const Rect& rect, std::string_view text, const DebugStyle& style) = 0;
    // True on the pass in which the button was pressed.
    virtual bool Button(const Rect& rect, std::string_view text, const DebugStyle& style) = 0;
    // A clipped view onto `content`; returns the scroll position after this pass's input.
    virtual Vector2 BeginScrollView(const Rect& view, Vector2 scroll, const Rect& content, float barWidth) = 0;
    virtual void EndScrollView() = 0;

    // --- laid out
    // Returns false when the window is collapsed; EndWindow is due either way.
    virtual bool BeginWindow(std::string_view title) = 0;
    virtual void EndWindow() = 0;
    virtual bool CollapsingHeader(std::string_view text) = 0;
    virtual void Text(std::string_view text) = 0;
    virtual bool Button(std::string_view text) = 0;
    // Each returns true when the value changed this pass.
    virtual bool InputInt(std::string_view label, int& value) = 0;
    virtual bool InputFloat(std::string_view label, float& value) = 0;
    virtual bool Checkbox(std::string_view label, bool& value) = 0;
    virtual bool InputText(std::string_view label, std::string& value) = 0;
    virtual void Separator() = 0;
};

}  // namespace eng
