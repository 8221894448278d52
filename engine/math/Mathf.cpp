/*
 * Implements the wrapping, angle, easing and noise helpers. PingPong and DeltaAngle wrap through
 * Repeat, and the angle versions of lerp, move and damp use DeltaAngle to take the shorter way
 * round. Their results are not wrapped again, so LerpAngle(350, 10, 1) returns 370. SmoothDamp
 * leaves its velocity with the caller, who has to pass the same variable at each step.
 */
#include "engine/math/Mathf.hpp"

#include <algorithm>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace eng::Mathf {

float Repeat(float t, float length) {
  // Written as a negation so that a NaN length also returns 0.
  if (!(length > 0.f)) return 0.f;
  // Rounding can land exactly on length for tiny negative t; keep the result below it.
  float r = Clamp(t - std::floor(t / length) * length, 0.f, length);
  return r >= length ? 0.f : r;
}

float PingPong(float t, float length) {
  // PingPong(7, 5) stays at 7 within the period of 10, then gives 5 - |7 - 5| = 3.
  t = Repeat(t, length * 2.f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference of -340 wraps to 20; results lie in (-180, 180].
  float delta = Repeat(target - current, 360.f);
  if (delta > 180.f) delta -= 360.f;
  return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}

bool Approximately(float a, float b) {
  // The Epsilon term keeps the bound above zero, so 0 matches 0 under the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float exp = detail::SpringDecay(omega, deltaTime);
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  // Capping the gap caps the speed; target then moves to match the capped gap.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  if ((originalTo - current > 0.f) == (output > originalTo)) {
    // Arrived or passed it: settle on the target at rest (also keeps a zero step from dividing by zero).
    output = originalTo;
    currentVelocity = 0.f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float PerlinNoise(float x, float y) {
  // Samples the z = 0 slice. The noise is 0 at whole-number coordinates, so those return 0.5.
  float n = stb_perlin_noise3(x, y, 0.f, 0, 0, 0);
  return Clamp01(0.5f * (n + 1.f));
}

}  // namespace eng::Mathf
