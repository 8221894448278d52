/*
 * Blends colours and converts them between RGB, HSV and bytes. The blends and byte conversions
 * treat alpha like the other channels. The HSV pair does not: RGBToHSV ignores alpha and HSVToRGB
 * returns 1, so a caller has to carry it across.
 */
#include "engine/math/Color.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"

namespace eng {
namespace {

// Clamping first keeps an out-of-range channel from wrapping; 0.5 gives 127.5, which rounds to
// 128.
std::uint8_t ToByte(float f) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(f) * 255.f)); }

}  // namespace

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  const float maxC = std::max({c.r, c.g, c.b});
  const float minC = std::min({c.r, c.g, c.b});
  const float delta = maxC - minC;
  v = maxC;
  s = maxC > 0.f ? delta / maxC : 0.f;
  // Greys have no hue, and delta would be a zero divisor below.
  if (delta <= 0.f) {
    h = 0.f;
    return;
  }
  float sixths;
  if (maxC == c.r)
    sixths = (c.g - c.b) / delta;
  else if (maxC == c.g)
    sixths = 2.f + (c.b - c.r) / delta;
  else
    sixths = 4.f + (c.r - c.g) / delta;
  // With red largest, sixths can be negative: magenta gives -1, which wraps to a hue of 5/6.
  h = Mathf::Repeat(sixths / 6.f, 1.f);
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.f) return {v, v, v, 1.f};
  // Hue 1 wraps to 0. With h 0.25 and s and v at 1, h6 is 1.5, so sector 1 and f 0.5 give (0.5, 1,
  // 0).
  const float h6 = Mathf::Repeat(h, 1.f) * 6.f;
  const int sector = std::min(static_cast<int>(h6), 5);
  const float f = h6 - static_cast<float>(sector);
  const float p = v * (1.f - s);
  const float q = v * (1.f - s * f);
  const float t = v * (1.f - s * (1.f - f));
  switch (sector) {
    case 0: return {v, t, p, 1.f};
    case 1: return {q, v, p, 1.f};
    case 2: return {p, v, t, 1.f};
    case 3: return {p, q, v, 1.f};
    case 4: return {t, p, v, 1.f};
    default: return {v, p, q, 1.f};
  }
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32::operator Color() const {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f,
          static_cast<float>(a) / 255.f};
}

}  // namespace eng
