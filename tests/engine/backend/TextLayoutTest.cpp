/*
 * Lays out text with a real font and checks the glyph quads that come back. The fixture loads the
 * atlas once per test, Lay runs the layout, and the extent helpers reduce the quads to a bounding
 * box. Checks lean on quad counts, since a visible glyph gives one quad, a bold one two, and a
 * space or newline none. Positions are compared with some slack, because they depend on the font's
 * own metrics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/backend/FontAtlas.hpp"
#include "engine/backend/FontFile.hpp"
#include "engine/backend/TextLayout.hpp"

using namespace eng;
using namespace eng::backend;

namespace {
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto path = FindDejaVuSans();
        // Skipping in SetUp also keeps the test body from running, so no test meets a null font.
        if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
        font = FontAtlas::Load(path);
        ASSERT_NE(font, nullptr);
    }
    TextBlock Lay(std::string_view text, TextSettings s = {}, Rect r = Rect(0, 0, 400, 100)) {
        return LayoutText(*font, text, r, s);
    }
    // Bounds of every glyph quad.
    static Rect Extent(const TextBlock& b) {
        // The box starts inside out so that the first quad sets all four bounds. It means nothing
        // for a block without quads.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& q : b.quads) {
            x0 = std::min(x0, q.x0);
            y0 = std::min(y0, q.y0);
            x1 = std::max(x1, q.x1);
            y1 = std::max(y1, q.y1);
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }
    static float MinX(const TextBlock& b) { return Extent(b).XMin(); }
    static float MaxX(const TextBlock& b) { return Extent(b).XMax(); }
    // y grows downwards in layout space, so the smallest y is the top of the text.
    static float MinY(const TextBlock& b) { return Extent(b).YMin(); }
    static float MaxY(const TextBlock& b) { return Extent(b).YMax(); }
    std::unique_ptr<FontAtlas> font;
};
}  // namespace

TEST_F(TextLayoutTest, BakesPrintableLatinAndFallsBackForTheRest) {
    const BakedFont& f = font->Bake(20);
    EXPECT_GT(f.ascent, 10);
    EXPECT_GT(f.lineHeight, 20);
    EXPECT_GT(f.Glyph(U'A').advance, 5);
    EXPECT_GT(f.Glyph(U'é').advance, 5);
    EXPECT_GT(f.Glyph(U'…').advance, 5);
    // A character the atlas lacks gets the replacement mark's glyph, so both advance equally.
    EXPECT_EQ(f.Glyph(U'\u4E2D').advance, f.Glyph(0xFFFD).advance);  // no CJK in the atlas
    // Comparing addresses shows that the second call returns the stored font, and that f is still
    // good after it.
    EXPECT_EQ(&font->Bake(20), &f);  // baked once per size
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
    Rect r(100, 50, 400, 200);
    struct Case {
        TextAnchor anchor;
        // Columns 0, 1, 2 are left, centre, right; rows 0, 1, 2 are top, middle, bottom.
        int column, row;
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2},  {TextAnchor::UpperCenter, 1, 0},
                          {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::LowerCenter, 1, 2}};
    for (const Case& c : cases) {
        TextSettings s;
        s.fontSize = 24;
        s.alignment = c.anchor;
        TextBlock b = Lay("Garage", s, r);
        ASSERT_EQ(b.quads.size(), 6u);
        float cx = (MinX(b) + MaxX(b)) / 2, cy = (MinY(b) + MaxY(b)) / 2;
        // The tolerances leave room for the blank space a font keeps around a letter's ink.
        if (c.column == 0) { EXPECT_NEAR(MinX(b), r.x, 4); }
        if (c.column == 1) { EXPECT_NEAR(cx, r.x + r.width / 2, 3); }
        if (c.column == 2) { EXPECT_NEAR(MaxX(b), r.XMax(), 4); }
        if (c.row == 0) { EXPECT_LT(MinY(b) - r.y, 12); }
        if (c.row == 1) { EXPECT_NEAR(cy, r.y + r.height / 2, 6); }
        if (c.row == 2) { EXPECT_LT(r.YMax() - MaxY(b), 12); }
        // Together with the row checks this bounds the gap on both sides: for the top row, MinY
        // lies from 50 up to 62.
        EXPECT_GE(MinY(b), r.y);
        EXPECT_LE(MaxY(b), r.YMax());
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesInsideTheWidth) {
    TextSettings s;
    s.fontSize = 20;
    TextBlock one = Lay("drive to the finish", s, Rect(0, 0, 1000, 100));
    EXPECT_EQ(one.lines, 1);
    TextBlock wrapped = Lay("drive to the finish", s, Rect(0, 0, 90, 300));
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(MaxX(wrapped), 92);
    EXPECT_EQ(wrapped.quads.size(), one.quads.size());  // spaces draw nothing; no letter lost

    s.wrap = false;
    // Without wrapping the line runs past the 90-pixel rect instead of being cut or broken.
    TextBlock overflow = Lay("drive to the finish", s, Rect(0, 0, 90, 300));
    EXPECT_EQ(overflow.lines, 1);
    EXPECT_GT(MaxX(overflow), 90);
}

TEST_F(TextLayoutTest, WordWiderThanTheRectBreaksInside) {
    TextSettings s;
    s.fontSize = 20;
    // There is no space to break at, so the lines have to split between letters, and all ten
    // letters must survive.
    TextBlock b = Lay("WWWWWWWWWW", s, Rect(0, 0, 60, 400));
    EXPECT_GT(b.lines, 2);
    EXPECT_EQ(b.quads.size(), 10u);
    EXPECT_LE(MaxX(b), 62);
}

TEST_F(TextLayoutTest, NewlinesStartLines) {
    TextBlock b = Lay("a\nb\n\nc");
    // The lines are a, b, an empty one and c: two newlines in a row still count the line between
    // them.
    EXPECT_EQ(b.lines, 4);
    EXPECT_EQ(b.quads.size(), 3u);
}

TEST_F(TextLayoutTest, RichTextTagsStyleAndVanish) {
    TextSettings s;
    s.fontSize = 20;
    TextBlock b = Lay("a<color=#ff0000>b</color><color=#00FF0080>c</color><b>d</b>", s);
    ASSERT_EQ(b.quads.size(), 5u);  // the bold d draws twice
    EXPECT_EQ(b.quads[0].color, Color::white);
    EXPECT_EQ(b.quads[1].color, Color(1, 0, 0, 1));
    EXPECT_NEAR(b.quads[2].color.g, 1, 1e-6);
    // The last two of eight hex digits are the alpha: 0x80 is 128, so 128 / 255. With six digits,
    // as for b, alpha is 1.
    EXPECT_NEAR(b.quads[2].color.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(b.quads[3].y0, b.quads[4].y0);
    // Bold is made by drawing the glyph again a little to the right at the same height.
    EXPECT_GT(b.quads[4].x0, b.quads[3].x0);

    TextBlock sized = Lay("a<size=40>b</size>", s);
    EXPECT_EQ(sized.quads[1].pixelSize, 40);
    EXPECT_GT(sized.quads[1].y1 - sized.quads[1].y0, sized.quads[0].y1 - sized.quads[0].y0);
}

TEST_F(TextLayoutTest, UnknownOrBrokenTagsStayAsText) {
    TextSettings s;
    // A tag that is not understood is drawn letter by letter: <blink> is 7 characters, plus x
    // makes 8.
    EXPECT_EQ(Lay("<blink>x", s).quads.size(), 8u);
    // The name is known but the value is not hex, so all 15 characters of the tag stay, plus x.
    EXPECT_EQ(Lay("<color=#zzzzzz>x", s).quads.size(), 16u);
    EXPECT_EQ(Lay("a < b", s).quads.size(), 3u);
    EXPECT_EQ(Lay("</color>x", s).quads.size(), 9u);  // nothing to close
    s.richText = false;
    EXPECT_EQ(Lay("<b>x</b>", s).quads.size(), 8u);
}

TEST_F(TextLayoutTest, MalformedUtf8DoesNotStopTheText) {
    // 0xC3 opens a two-byte sequence that 0xFF cannot finish, and 0xFF is never valid, so each
    // gives one mark. The b stands in its own literal because it is a hex digit and would
    // otherwise join the \xFF escape.
    TextBlock b = Lay(std::string("a\xC3") + "\xFF" + "b");
    EXPECT_EQ(b.quads.size(), 4u);  // a, two replacement marks, b
    // The two bytes C3 A9 are a single é, so four glyphs come from five bytes.
    EXPECT_EQ(Lay("caf\xC3\xA9").quads.size(), 4u);
}

TEST_F(TextLayoutTest, SpansKeepTheirColoursAndShareBoldAcrossThem) {
    TextSettings s;
    s.fontSize = 20;
    // As the UI splits "<b>a<color=red>b</color>c</b>" at its colour tags.
    const TextSpan spans[] = {{"<b>a", Color::white}, {"b", Color::red}, {"c</b>d", Color::white}};
    TextBlock b = LayoutText(*font, spans, Rect(0, 0, 400, 100), s);
    ASSERT_EQ(b.quads.size(), 7u);  // a, b and c twice (bold), d once
    // With a at 0 and 1, the two copies of b are quads 2 and 3, and both must be red.
    EXPECT_EQ(b.quads[2].color, Color::red);
    EXPECT_EQ(b.quads[3].color, Color::red);
    EXPECT_EQ(b.quads[6].color, Color::white);
    EXPECT_EQ(b.lines, 1);
}
