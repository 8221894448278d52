#pragma once
// Keyframed float curve: cubic Hermite between keys, held at the end keys outside them.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace eng {

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // 0 with no keys; an infinite tangent holds the earlier key's value until the next key (a step).
  float Evaluate(float time) const;

  // Keeps the keys sorted by time; returns the new key's index, or -1 when a key already sits at that time.
  int AddKey(const Keyframe& key);
  // The new key's tangents follow the slope through its neighbours.
  int AddKey(float time, float value);
  // Out-of-range indices are ignored.
  void RemoveKey(int index);

  const std::vector<Keyframe>& Keys() const { return keys; }
  void SetKeys(std::vector<Keyframe> newKeys);
  int Length() const { return static_cast<int>(keys.size()); }
  const Keyframe& operator[](int index) const { return keys[static_cast<std::size_t>(index)]; }

 private:
  std::vector<Keyframe> keys;
};

}  // namespace eng
