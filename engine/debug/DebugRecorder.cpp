/*
 * Records each GUI call of a pass into current_; EndPass swaps it into last_, which Find and Shows
 * read, so lookups keep seeing the last finished pass while a new one is recorded. Presses and
 * typed values wait in pressed_ and entered_, keyed by the control's text, until a control with
 * that text is drawn and consumes them. One that no control picks up stays pending across passes.
 */
#include "engine/debug/DebugRecorder.hpp"

#include <charconv>
#include <sstream>

#include "engine/core/Log.hpp"

namespace eng {
namespace {
// Succeeds only if the whole text is one number of type T, and leaves out untouched otherwise: for
// an int, "12" parses, while "12x" and "1.5" fail on the leftover characters.
template <class T>
bool Parse(const std::string& text, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}
template <class T>
std::string ValueText(T v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void DebugRecorder::BeginPass() { current_.clear(); }
// The older pass ends up in current_ and stays there until BeginPass clears it.
void DebugRecorder::EndPass() { last_.swap(current_); }

// Returns the first match in draw order. The pointer leads into the recorded calls, so use it
// before further passes are recorded.
const DebugCall* DebugRecorder::Find(DebugCall::Kind kind, std::string_view text) const {
    for (auto& c : last_)
        if (c.kind == kind && c.text == text) return &c;
    return nullptr;
}

// Compares the text of calls of every kind, but not a field's value.
bool DebugRecorder::Shows(std::string_view text) const {
    for (auto& c : last_)
        if (c.text == text) return true;
    return false;
}

// The reference is good only until the next Add, which may reallocate current_; callers fill in
// their fields before adding another call.
DebugCall& DebugRecorder::Add(DebugCall::Kind kind, std::string_view text) {
    current_.push_back(DebugCall{kind, std::string(text), {}, {}, {}, {}});
    return current_.back();
}

// A press is used up by the first control drawn with that text. Pressing twice before a pass still
// counts once, because pressed_ is a set.
bool DebugRecorder::TakePress(std::string_view text) {
    auto it = pressed_.find(text);
    if (it == pressed_.end()) return false;
    pressed_.erase(it);
    return true;
}

bool DebugRecorder::TakeEntry(std::string_view label, std::string& out) {
    auto it = entered_.find(label);
    if (it == entered_.end()) return false;
    out = std::move(it->second);
    entered_.erase(it);
    return true;
}

void DebugRecorder::Box(const Rect& rect, Color color) {
    auto& c = Add(DebugCall::Kind::Box, {});
    c.rect = rect;
    c.color = color;
}

void DebugRecorder::Label(const Rect& rect, std::string_view text, const DebugStyle& style) {
    auto& c = Add(DebugCall::Kind::Label, text);
    c.rect = rect;
    c.style = style;
}

bool DebugRecorder::Button(const Rect& rect, std::string_view text, const DebugStyle& style) {
    auto& c = Add(DebugCall::Kind::Button, text);
    c.rect = rect;
    c.style = style;
    return TakePress(text);
}

Vector2 DebugRecorder::BeginScrollView(const Rect& view, Vector2 scroll, const Rect&, float) {
    Add(DebugCall::Kind::BeginScrollView, {}).rect = view;
    return scroll;
}
void DebugRecorder::EndScrollView() { Add(DebugCall::Kind::EndScrollView, {}); }

bool DebugRecorder::BeginWindow(std::string_view title) {
    Add(DebugCall::Kind::BeginWindow, title);
    return true;
}
void DebugRecorder::EndWindow() { Add(DebugCall::Kind::EndWindow, {}); }
// Headless every section is open, so a test reaches every entry.
bool DebugRecorder::CollapsingHeader(std::string_view text) {
    Add(DebugCall::Kind::CollapsingHeader, text);
    return true;
}
void DebugRecorder::Text(std::string_view text) { Add(DebugCall::Kind::Text, text); }
bool DebugRecorder::Button(std::string_view text) {
    Add(DebugCall::Kind::Button, text);
    return TakePress(text);
}

bool DebugRecorder::InputInt(std::string_view label, int& value) {
    return NumberField(label, value, DebugCall::Kind::InputInt, "a whole number");
}

bool DebugRecorder::InputFloat(std::string_view label, float& value) {
    return NumberField(label, value, DebugCall::Kind::InputFloat, "a number");
}

// The entry is consumed even when it does not parse; value then stays as it was and a warning is
// logged. Entering 5 into a field that already holds 5 returns false.
template <class T>
bool DebugRecorder::NumberField(std::string_view label, T& value, DebugCall::Kind kind, const char* what) {
    auto& c = Add(kind, label);
    std::string entry;
    bool changed = false;
    if (TakeEntry(label, entry)) {
        T before = value;
        if (Parse(entry, value)) changed = value != before;
        else LogWarning("Debug field " + std::string(label) + " is not " + what + ": " + entry);
    }
    // Stored after the entry is applied, so the record shows the new value.
    c.value = ValueText(value);
    return changed;
}

bool DebugRecorder::Checkbox(std::string_view label, bool& value) {
    auto& c = Add(DebugCall::Kind::Checkbox, label);
    bool changed = TakePress(label);
    if (changed) value = !value;
    c.value = value ? "true" : "false";
    return changed;
}

bool DebugRecorder::InputText(std::string_view label, std::string& value) {
    auto& c = Add(DebugCall::Kind::InputText, label);
    std::string entry;
    // TakeEntry comes first so that an entry equal to the current value is still consumed.
    bool changed = TakeEntry(label, entry) && entry != value;
    if (changed) value = std::move(entry);
    c.value = value;
    return changed;
}

void DebugRecorder::Separator() { Add(DebugCall::Kind::Separator, {}); }

}  // namespace eng
