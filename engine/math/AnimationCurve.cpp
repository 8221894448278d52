/*
 * Builds, edits and samples a curve held as one vector of keys in ascending time. The list
 * constructors go through SetKeys, which sorts, and AddKey inserts at the sorted position, because
 * Evaluate finds its segment by binary search. Linear, EaseInOut and Constant differ only in the
 * values and tangents they give their end keys.
 */
#include "engine/math/AnimationCurve.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keyList) : AnimationCurve(std::vector<Keyframe>(keyList)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyList) { SetKeys(std::move(keyList)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> newKeys) {
  // A stable sort leaves keys that share a time in the order given, so the last of them starts the
  // segment after that time.
  std::stable_sort(newKeys.begin(), newKeys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys = std::move(newKeys);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0.f, 0.f}};
  // From (0, 0) to (2, 10) the slope is 5; with it on both facing tangents the cubic becomes a
  // straight line, giving 5 at time 1.
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve{{timeStart, valueStart, 0.f, slope}, {timeEnd, valueEnd, slope, 0.f}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0.f, 0.f}};
  return AnimationCurve{{timeStart, valueStart, 0.f, 0.f}, {timeEnd, valueEnd, 0.f, 0.f}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return EaseInOut(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key after time; both neighbours exist because time lies strictly inside.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  const float m0 = k0.outTangent;
  const float m1 = k1.inTangent;
  // Must come before the blend: an infinite tangent times a zero weight would be NaN.
  if (std::isinf(m0) || std::isinf(m1)) return k0.value;
  // Above zero even where keys share a time, since k0.time <= time < k1.time.
  const float dt = k1.time - k0.time;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2.f * s3 - 3.f * s2 + 1.f) * k0.value + (s3 - 2.f * s2 + s) * dt * m0 + (-2.f * s3 + 3.f * s2) * k1.value +
         (s3 - s2) * dt * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                                   [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys.end() && at->time == key.time) return -1;
  const auto inserted = keys.insert(at, key);
  return static_cast<int>(inserted - keys.begin());
}

int AnimationCurve::AddKey(float time, float value) {
  const int index = AddKey(Keyframe{time, value, 0.f, 0.f});
  if (index < 0) return index;
  const std::size_t i = static_cast<size_t>(index);
  // An end key stands in for its missing neighbour, giving a one-sided slope, and a lone key keeps
  // flat tangents. Between (0, 0) and (4, 8) the slope is 2 whatever the new value.
  const Keyframe& prev = i > 0 ? keys[i - 1] : keys[i];
  const Keyframe& next = i + 1 < keys.size() ? keys[i + 1] : keys[i];
  if (next.time > prev.time) {
    const float slope = (next.value - prev.value) / (next.time - prev.time);
    keys[i].inTangent = slope;
    keys[i].outTangent = slope;
  }
  return index;
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= Length()) return;
  // Later keys drop by one index; the neighbours keep their tangents.
  keys.erase(keys.begin() + index);
}

}  // namespace eng
