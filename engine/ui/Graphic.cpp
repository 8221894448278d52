/*
 * Finds what a graphic draws on and splits tagged text into coloured runs. ParseRichText scans the
 * text once, keeping a stack of colours whose top applies to the characters being gathered.
 * ParseColor reads the value inside an opening tag, with HexDigit turning its digits into numbers.
 */
#include "engine/ui/Graphic.hpp"

#include <array>
#include <cctype>
#include <string_view>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {

RectTransform* Graphic::rectTransform() const { return sceneObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    // Each canvas found replaces the one before, so the last and topmost one wins.
    Canvas* found = nullptr;
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->sceneObject().GetComponent<Canvas>()) found = c;
    return found;
}

std::vector<TextRun> Text::Runs() const {
    // Empty text gives one empty run here, while the parser returns no runs for it.
    if (!supportRichText) return {TextRun{text, color}};
    return ParseRichText(text, color);
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns false and leaves out untouched for a value it cannot read. Names match in exact lower
// case. #FF8000 gives 1, 128/255 (about 0.502) and 0, with alpha 1, since only the eight-digit
// form sets alpha.
bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        std::array<float, 4> ch{0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); i += 2) {
            int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named names[] = {
        {"aqua", {0, 1, 1, 1}},          {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"brown", {0.647f, 0.165f, 0.165f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"darkblue", {0, 0, 0.627f, 1}},
        {"fuchsia", {1, 0, 1, 1}},       {"green", {0, 0.502f, 0, 1}},
        {"grey", {0.502f, 0.502f, 0.502f, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
        {"lime", {0, 1, 0, 1}},          {"magenta", {1, 0, 1, 1}},
        {"maroon", {0.502f, 0, 0, 1}},   {"navy", {0, 0, 0.502f, 1}},
        {"olive", {0.502f, 0.502f, 0, 1}}, {"orange", {1, 0.647f, 0, 1}},
        {"purple", {0.502f, 0, 0.502f, 1}}, {"red", {1, 0, 0, 1}},
        {"silver", {0.753f, 0.753f, 0.753f, 1}}, {"teal", {0, 0.502f, 0.502f, 1}},
        {"white", {1, 1, 1, 1}},         {"yellow", {1, 1, 0, 1}},
    };
    for (auto& n : names)
        if (n.name == v) {
            out = n.color;
            return true;
        }
    return false;
}

}  // namespace

std::vector<TextRun> Text::ParseRichText(const std::string& text, Color baseColor) {
    std::vector<TextRun> runs;
    // The base colour stays at the bottom: a closing tag pops only when more than one colour is
    // stacked, so stack.back() is valid throughout.
    std::vector<Color> stack{baseColor};
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        // Neighbouring pieces of the same colour join into one run, so a tag that repeats the
        // current colour makes no split.
        if (!runs.empty() && runs.back().color == stack.back()) runs.back().text += current;
        else runs.push_back({current, stack.back()});
        current.clear();
    };
    constexpr std::string_view open = "<color=", close = "</color>";
    size_t i = 0;
    while (i < text.size()) {
        std::string_view rest(text.data() + i, text.size() - i);
        if (rest.starts_with(open)) {
            size_t end = rest.find('>');
            Color c;
            if (end != std::string_view::npos && ParseColor(rest.substr(open.size(), end - open.size()), c)) {
                // The gathered text belongs to the colour before the tag, so it is flushed before
                // the stack changes.
                flush();
                stack.push_back(c);
                i += end + 1;
                continue;
            }
        } else if (rest.starts_with(close) && stack.size() > 1) {
            flush();
            stack.pop_back();
            i += close.size();
            continue;
        }
        // A bad tag or an unmatched closing tag lands here and is copied one character at a time,
        // starting with its '<'.
        current += text[i++];
    }
    flush();
    return runs;
}

}  // namespace eng
