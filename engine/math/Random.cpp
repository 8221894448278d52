#include "engine/math/Random.hpp"

#include <cmath>
#include <mutex>
#include <random>

#include "engine/math/Mathf.hpp"

namespace eng {
namespace {

// SDK stand-ins call back on worker threads, so the shared engine is locked.
struct Generator {
  std::mutex mutex;
  std::mt19937 engine{std::random_device{}()};
};

Generator& State() {
  static Generator generator;
  return generator;
}

std::uint32_t NextBits() {
  Generator& g = State();
  std::lock_guard lock(g.mutex);
  return static_cast<std::uint32_t>(g.engine());
}

// [0, range) without modulo bias; written out so the sequence does not depend on the standard library.
std::uint32_t Below(std::uint32_t range) {
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
  std::uint32_t bits;
  do bits = NextBits();
  while (bits >= limit);
  return bits % range;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
  Generator& g = State();
  std::lock_guard lock(g.mutex);
  g.engine.seed(seed);
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

float Random::Value() {
  // 24 random bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches both 0 and 1.
  return static_cast<float>(NextBits() >> 8) / 16777215.f;
}

float Random::Range(float min, float maxInclusive) { return Mathf::LerpUnclamped(min, maxInclusive, Value()); }

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    const Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    const Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vector3 Random::OnUnitSphere() {
  // Uniform height and longitude give a uniform point on the sphere.
  const float z = Range(-1.f, 1.f);
  const float phi = Range(0.f, 2.f * Mathf::PI);
  const float r = std::sqrt(std::fmax(0.f, 1.f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

Quaternion Random::Rotation() {
  // Shoemake's method: three uniform numbers to a uniform unit quaternion.
  const float u1 = Value(), u2 = Value(), u3 = Value();
  const float a = std::sqrt(1.f - u1), b = std::sqrt(u1);
  const float t2 = 2.f * Mathf::PI * u2, t3 = 2.f * Mathf::PI * u3;
  return Quaternion(b * std::cos(t3), a * std::sin(t2), a * std::cos(t2), b * std::sin(t3));
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  const float h = Mathf::Lerp(hueMin, hueMax, Value());
  const float s = Mathf::Lerp(saturationMin, saturationMax, Value());
  const float v = Mathf::Lerp(valueMin, valueMax, Value());
  Color c = Color::HSVToRGB(h, s, v);
  c.a = Mathf::Lerp(alphaMin, alphaMax, Value());
  return c;
}

}  // namespace eng
