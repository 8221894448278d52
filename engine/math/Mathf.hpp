#pragma once
// Scalar helpers with the engine's conventions: angles in degrees, Lerp clamps t.
#include <cmath>
#include <limits>

namespace eng::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// The smallest positive float: game code compares against "Epsilon" to mean "anything above zero".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
inline int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
inline float Clamp01(float value) { return Clamp(value, 0.f, 1.f); }

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// 0 when a == b, so a degenerate range never divides by zero.
inline float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.f; }

// Returns 1 for 0, so a value at rest still has a direction.
inline float Sign(float f) { return f >= 0.f ? 1.f : -1.f; }

inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
// Halves go to the even neighbour, as the game's rounding was tuned against.
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }

// Wraps t into [0, length); a non-positive length gives 0.
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);

// Critically damped spring towards target; never overshoots it. Pass Infinity for no speed limit.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);

namespace detail {
// Per-step decay of the critically damped spring: a Pade approximation of exp(-omega * dt).
inline float SpringDecay(float omega, float deltaTime) {
  const float x = omega * deltaTime;
  return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace detail

// Smooth 2D noise in [0, 1].
float PerlinNoise(float x, float y);

}  // namespace eng::Mathf
