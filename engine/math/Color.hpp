/*
 * Defines a float colour with per-channel arithmetic and named constants, and a colour of four
 * bytes. The arithmetic includes alpha and clamps nothing, so results can leave 0..1 until a
 * conversion to Color32 brings them back. That conversion loses precision and has to be written
 * out, while the way back to Color is implicit.
 */
#pragma once
// Linear float colour (0..1 per channel) and its byte form.
#include <cstdint>

namespace eng {

struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 0.f;

  constexpr Color() = default;
  // Alpha defaults to 1 here, while a default-constructed Color is fully transparent black.
  constexpr Color(float red, float green, float blue, float alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}

  // Only declared here, because Color is still incomplete inside its own body; the definitions
  // below the struct are inline so that several sources can include this header.
  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

  static Color Lerp(const Color& a, const Color& b, float t);
  static Color LerpUnclamped(const Color& a, const Color& b, float t);
  // h, s and v in [0, 1].
  static void RGBToHSV(const Color& color, float& h, float& s, float& v);
  static Color HSVToRGB(float h, float s, float v);

  // Alpha adds up too: two opaque colours give alpha 2.
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // White times 0.5 is a half-transparent grey, not an opaque one.
  constexpr Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  constexpr Color operator/(float f) const { return {r / f, g / f, b / f, a / f}; }
  constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(float f, const Color& c) { return c * f; }

inline constexpr Color Color::white{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::red{1.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::green{0.f, 1.f, 0.f, 1.f};
inline constexpr Color Color::blue{0.f, 0.f, 1.f, 1.f};
// Not pure yellow: a touch of orange reads better on screen.
inline constexpr Color Color::yellow{1.f, 0.92156863f, 0.015686275f, 1.f};
inline constexpr Color Color::cyan{0.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::magenta{1.f, 0.f, 1.f, 1.f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.f};
// Equal to a default-constructed Color.
inline constexpr Color Color::clear{0.f, 0.f, 0.f, 0.f};

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  // Channels are clamped to [0, 1] and rounded to the nearest byte.
  explicit Color32(const Color& c);
  // Divides by 255, so a byte taken to float and back is unchanged.
  operator Color() const;

  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace eng
