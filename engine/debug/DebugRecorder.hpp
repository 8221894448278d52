#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/debug/DebugGui.hpp"

namespace eng {

// One call of a recorded pass.
struct DebugCall {
    enum class Kind {
        Box, Label, Button, BeginScrollView, EndScrollView,
        BeginWindow, EndWindow, CollapsingHeader, Text, InputInt, InputFloat, Checkbox, InputText, Separator
    };
    Kind kind;
    std::string text;
    Rect rect;          // placed calls only
    DebugStyle style;   // labels and placed buttons
    Color color;        // boxes
    std::string value;  // fields: the value shown after this pass
};

// Headless debug GUI: records every call of a pass, and lets a test press a button or type
// into a field; the press or value takes effect on the next pass that draws it.
class DebugRecorder : public DebugGui {
public:
    void BeginPass();
    void EndPass();
    // The calls of the last finished pass.
    const std::vector<DebugCall>& calls() const { return last_; }
    const DebugCall* Find(DebugCall::Kind kind, std::string_view text) const;
    bool Shows(std::string_view text) const;

    void Press(std::string_view buttonText) { pressed_.insert(std::string(buttonText)); }
    void Enter(std::string_view fieldLabel, std::string value) { entered_[std::string(fieldLabel)] = std::move(value); }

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
    DebugCall& Add(DebugCall::Kind kind, std::string_view text);
    bool TakePress(std::string_view text);
    bool TakeEntry(std::string_view label, std::string& out);
    template <class T>
    bool NumberField(std::string_view label, T& value, DebugCall::Kind kind, const char* what);

    std::vector<DebugCall> current_;
    std::vector<DebugCall> last_;
    std::set<std::string, std::less<>> pressed_;
    std::map<std::string, std::string, std::less<>> entered_;
};

}  // namespace eng
