#pragma once
// One process-wide seedable generator; the same seed gives the same sequence on every platform.
#include <cstdint>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Random {
 public:
  static void InitState(std::uint32_t seed);

  // [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // [min, maxInclusive].
  static float Range(float min, float maxInclusive);
  // [0, 1], both ends included.
  static float Value();

  static Vector3 InsideUnitSphere();
  static Vector2 InsideUnitCircle();
  static Vector3 OnUnitSphere();
  // Uniformly distributed over all rotations.
  static Quaternion Rotation();
  static Color ColorHSV(float hueMin = 0.f, float hueMax = 1.f, float saturationMin = 0.f, float saturationMax = 1.f,
                        float valueMin = 0.f, float valueMax = 1.f, float alphaMin = 1.f, float alphaMax = 1.f);
};

}  // namespace eng
