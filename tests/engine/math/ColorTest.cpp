/*
 * Checks colour conversion to and from HSV, blending arithmetic, and conversion to and from bytes.
 * Hue, saturation and value are all fractions of 1, so the primaries and their mixes sit at sixths
 * of the hue circle.
 */
#include "engine/math/Color.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

void ExpectNear(const Color& actual, const Color& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

TEST(Color, HsvRoundTripOfPrimaries) {
  struct Case {
    const char* name;
    Color color;
    float h, s, v;
  };
  // Dark orange shows the sum: green is 0.25 / 0.5 = half of the first sixth, so hue is 1/12, and
  // value is the largest channel, 0.5. Greys have no hue and report 0.
  const Case cases[] = {
      {"red", Color::red, 0.f, 1.f, 1.f},
      {"green", Color::green, 1.f / 3.f, 1.f, 1.f},
      {"blue", Color::blue, 2.f / 3.f, 1.f, 1.f},
      {"yellow", {1.f, 1.f, 0.f}, 1.f / 6.f, 1.f, 1.f},
      {"cyan", Color::cyan, 0.5f, 1.f, 1.f},
      {"magenta", Color::magenta, 5.f / 6.f, 1.f, 1.f},
      {"white", Color::white, 0.f, 0.f, 1.f},
      {"black", Color::black, 0.f, 0.f, 0.f},
      {"dark orange", {0.5f, 0.25f, 0.f}, 1.f / 12.f, 1.f, 0.5f},
  };
  for (const Case& c : cases) {
    // Starting at -1, outside the valid range, makes an output that was not written fail.
    float h = -1.f, s = -1.f, v = -1.f;
    Color::RGBToHSV(c.color, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f) << c.name;
    EXPECT_NEAR(s, c.s, 1e-5f) << c.name;
    EXPECT_NEAR(v, c.v, 1e-5f) << c.name;
    ExpectNear(Color::HSVToRGB(h, s, v), c.color, c.name);
  }
  ExpectNear(Color::HSVToRGB(1.f, 1.f, 1.f), Color::red, "hue 1 wraps to red");
}

TEST(Color, DefaultsArithmeticAndBytes) {
  EXPECT_EQ(Color(), Color::clear);
  EXPECT_EQ(Color(0.2f, 0.4f, 0.6f).a, 1.f);
  ExpectNear(Color::Lerp(Color::black, Color::white, 0.5f), {0.5f, 0.5f, 0.5f, 1.f}, "lerp midpoint");
  ExpectNear(Color::Lerp(Color::black, Color::white, 3.f), Color::white, "lerp clamps");
  // Alpha is scaled and added like the other channels, 0.5 + 0.5, so the blend stays opaque.
  ExpectNear(Color::red * 0.5f + Color::blue * 0.5f, {0.5f, 0.f, 0.5f, 1.f}, "blend");

  // 0.5 * 255 = 127.5 becomes 128, so the conversion rounds rather than truncates.
  EXPECT_EQ(Color32(Color(1.f, 0.5f, 0.f, 1.f)), Color32(255, 128, 0, 255));
  EXPECT_EQ(Color32(Color(2.f, -1.f, 0.f, 0.f)), Color32(255, 0, 0, 0));  // clamped
  ExpectNear(Color32(51, 102, 255, 0), {0.2f, 0.4f, 1.f, 0.f}, "bytes to floats");
}

}  // namespace
}  // namespace eng
