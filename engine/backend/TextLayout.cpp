/*
 * Turns spans of UTF-8 text into glyph quads placed relative to a rectangle. Parser first strips
 * the tags and joins the spans into one list of characters, each with its own size, colour and
 * weight. LayoutText then cuts that list into Line ranges, sums their heights to find the top edge
 * for the alignment, and walks the lines again to emit quads. Measuring and placing share one
 * advance function, so widths and pen positions agree.
 */
#include "engine/backend/TextLayout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/backend/FontAtlas.hpp"

namespace eng::backend {
namespace {

struct Styled {
    char32_t c;
    int size;
    Color color;
    bool bold;
};

// Decodes one UTF-8 sequence; malformed bytes read as the replacement mark.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The lead byte's top bits tell how many bytes follow: 0xC3 0xA9 has one, so 3 from the lead
    // shifted left by 6, plus 0x29, gives 0xE9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A stray or cut-off lead consumes one byte, so the caller's loop moves on.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + k);
        // The byte that broke the sequence isn't consumed; it is read next as a start of its own.
        if ((n & 0xC0) != 0x80) {
            i += k;
            return 0xFFFD;
        }
        c = (c << 6) | (n & 0x3F);
    }
    i += extra + 1;
    return c;
}

bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // from_chars stops at the first character that is no hex digit, so the end check rejects text
    // such as 12345g.
    if (ec != std::errc() || end != hex.data() + hex.size()) return false;
    if (hex.size() == 6) value = (value << 8) | 0xFF;
    out = Color(((value >> 24) & 0xFF) / 255.f, ((value >> 16) & 0xFF) / 255.f, ((value >> 8) & 0xFF) / 255.f,
                (value & 0xFF) / 255.f);
    return true;
}

bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') return ParseHexColor(v.substr(1), out);
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named names[] = {{"white", Color::white},   {"black", Color::black}, {"red", Color::red},
                                  {"green", Color(0, 0.5f, 0, 1)}, {"blue", Color::blue}, {"yellow", Color(1, 1, 0, 1)},
                                  {"cyan", Color::cyan},     {"magenta", Color::magenta}, {"grey", Color::grey},
                                  {"gray", Color::gray},     {"orange", Color(1, 0.647f, 0, 1)},
                                  {"lime", Color::green}};
    for (auto& n : names)
        if (n.name == v) {
            out = n.color;
            return true;
        }
    return false;
}

// Splits text into styled characters; tags that do not parse stay in the text as written.
// Bold and size carry from one span to the next; colour starts from each span's own.
class Parser {
public:
    explicit Parser(const TextSettings& s) : settings_(s), sizes_{s.fontSize} {}

    void Add(std::string_view text, Color color) {
        // A fresh stack per span: a closing colour tag whose opening sits in an earlier span stays
        // visible as text.
        std::vector<Color> colors{color};
        size_t i = 0;
        while (i < text.size()) {
            if (settings_.richText && text[i] == '<') {
                size_t close = text.find('>', i);
                // A '<' that opens no known tag is kept as text and the scan goes on right behind
                // it, so in "a < b <b>" the second '<' still opens bold.
                if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1), colors)) {
                    i = close + 1;
                    continue;
                }
            }
            char32_t c = NextCodepoint(text, i);
            if (c == '\r') continue;
            out.push_back({c, sizes_.back(), colors.back(), bold_ > 0});
        }
    }

    std::vector<Styled> out;

private:
    bool Tag(std::string_view tag, std::vector<Color>& colors) {
        Color c;
        int n = 0;
        // The bottom entries of both stacks are never popped, so Add can call back() freely. A
        // size must be a positive number up to the end of the tag: 12px stops early, and an
        // overflowing one leaves n at 0, so both stay as text.
        if (tag == "b") ++bold_;
        else if (tag == "/b" && bold_ > 0) --bold_;
        else if (tag == "i" || tag == "/i") {}  // no italic face; the text stays upright
        else if (tag.starts_with("color=") && ParseColor(tag.substr(6), c)) colors.push_back(c);
        else if (tag == "/color" && colors.size() > 1) colors.pop_back();
        else if (tag.starts_with("size=") &&
                 std::from_chars(tag.data() + 5, tag.data() + tag.size(), n).ptr == tag.data() + tag.size() && n > 0)
            sizes_.push_back(n);
        else if (tag == "/size" && sizes_.size() > 1) sizes_.pop_back();
        else return false;
        return true;
    }

    const TextSettings& settings_;
    std::vector<int> sizes_;
    int bold_ = 0;
};

struct Line {
    size_t begin, end;  // into the styled characters, end exclusive
    float width;
    float ascent;
    float height;
};

}  // namespace

TextBlock LayoutText(FontAtlas& font, std::string_view text, const Rect& rect, const TextSettings& settings) {
    TextSpan span{text, settings.color};
    return LayoutText(font, std::span<const TextSpan>(&span, 1), rect, settings);
}

TextBlock LayoutText(FontAtlas& font, std::span<const TextSpan> spans, const Rect& rect,
                     const TextSettings& settings) {
    TextBlock block;
    Parser parser(settings);
    for (const TextSpan& span : spans) parser.Add(span.text, span.color);
    std::vector<Styled> chars = std::move(parser.out);
    if (chars.empty()) return block;

    // Width of character k including kerning towards the next one, left out across a size change
    // or before a newline.
    auto advance = [&](size_t k) {
        const BakedFont& f = font.Bake(chars[k].size);
        float a = f.Glyph(chars[k].c).advance;
        if (k + 1 < chars.size() && chars[k + 1].size == chars[k].size && chars[k + 1].c != '\n')
            a += font.Kerning(chars[k].size, chars[k].c, chars[k + 1].c);
        return a;
    };

    // Break into lines at newlines and, when wrapping, at the last space that keeps the line inside.
    std::vector<Line> lines;
    size_t start = 0;
    // Runs once more when start equals the size, so text ending in a newline gets a last, empty
    // line.
    while (start <= chars.size()) {
        float x = 0;
        size_t k = start;
        size_t lastSpace = std::string::npos;
        size_t end = chars.size();
        // One past the end means no line follows.
        size_t next = chars.size() + 1;
        for (; k < chars.size(); ++k) {
            if (chars[k].c == '\n') {
                end = k;
                next = k + 1;
                break;
            }
            float a = advance(k);
            // k > start keeps at least one character per line, so a very narrow rect can't stall
            // the loop. With advances of 10 and a width of 35, "ab cd" breaks at c (30 + 10 >
            // 35.5) and the space at index 2 ends the line. Spaces don't trigger a break; they may
            // hang over the edge.
            if (settings.wrap && k > start && x + a > rect.width + 0.5f && chars[k].c != ' ') {
                if (lastSpace != std::string::npos) {
                    end = lastSpace;
                    next = lastSpace + 1;
                } else {  // one word wider than the rect: break inside it
                    end = k;
                    next = k;
                }
                break;
            }
            if (chars[k].c == ' ') lastSpace = k;
            x += a;
        }
        Line line{start, end, 0, 0, 0};
        for (size_t j = start; j < end; ++j) line.width += advance(j);
        // Trailing spaces take no room when the line is placed.
        for (size_t j = end; j > start && chars[j - 1].c == ' '; --j) line.width -= advance(j - 1);
        // Starts from the base size, which gives empty lines a height and keeps small size tags
        // from pulling lines together.
        int biggest = settings.fontSize;
        for (size_t j = start; j < end; ++j) biggest = std::max(biggest, chars[j].size);
        const BakedFont& f = font.Bake(biggest);
        line.ascent = f.ascent;
        line.height = f.lineHeight * settings.lineSpacing;
        lines.push_back(line);
        if (next > chars.size()) break;
        start = next;
    }

    float total = 0;
    for (auto& l : lines) total += l.height;
    block.lines = int(lines.size());
    block.height = total;

    int a = int(settings.alignment);
    int column = a % 3;  // 0 left, 1 centre, 2 right
    int row = a / 3;     // 0 upper, 1 middle, 2 lower
    // Text taller than the rect isn't cut: it hangs over below, on both sides or above, depending
    // on the row.
    float y = rect.y;
    if (row == 1) y += (rect.height - total) * 0.5f;
    else if (row == 2) y += rect.height - total;

    for (auto& l : lines) {
        block.width = std::max(block.width, l.width);
        float x = rect.x;
        if (column == 1) x += (rect.width - l.width) * 0.5f;
        else if (column == 2) x += rect.width - l.width;
        float baseline = y + l.ascent;
        for (size_t j = l.begin; j < l.end; ++j) {
            const Styled& s = chars[j];
            const BakedGlyph& g = font.Bake(s.size).Glyph(s.c);
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                // Pixel-aligned pens keep small text crisp.
                float px = std::round(x), py = std::round(baseline);
                GlyphQuad q{px + g.x0, py + g.y0, px + g.x1, py + g.y1, g.u0, g.v0, g.u1, g.v1, s.color, s.size};
                block.quads.push_back(q);
                if (s.bold) {  // no bold face: a second copy a little to the right
                    // A 48 pixel glyph is doubled 2 pixels to the right, one of 24 or less by 1;
                    // the advance stays that of the plain glyph.
                    float shift = std::max(1.f, s.size / 24.f);
                    q.x0 += shift;
                    q.x1 += shift;
                    block.quads.push_back(q);
                }
            }
            // x keeps its fraction; only the drawn pen is rounded, so rounding errors don't add up
            // along the line.
            x += advance(j);
        }
        y += l.height;
    }
    return block;
}

}  // namespace eng::backend
