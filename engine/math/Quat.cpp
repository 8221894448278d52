/*
 * Builds, converts, measures and blends rotations held as unit quaternions. Axes, directions and
 * quaternions too short to normalise fall back to identity. The blends rely on q and -q being the
 * same rotation: they flip the second input when the dot product is negative, so the turn goes the
 * short way. They expect unit inputs, since slerp reads that dot product as a cosine.
 * RotateTowards measures with Angle and steps with SlerpUnclamped.
 */
#include "engine/math/Quat.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"

namespace eng::Quat {
namespace {

Vector3 AnyPerpendicular(const Vector3& v) {
  // Crossing with an axis nearly along v would leave almost nothing to normalise, so up takes over
  // once |v.x| reaches 0.9.
  const Vector3 other = std::fabs(v.x) < 0.9f ? Vec3::right : Vec3::up;
  return glm::normalize(glm::cross(v, other));
}

// Wraps degrees into [0, 360).
float Wrap360(double deg) { return Mathf::Repeat(static_cast<float>(deg), 360.f); }

}  // namespace

Quaternion Normalize(const Quaternion& q) {
  const float len = glm::length(q);
  if (len < 1e-6f) return identity;
  return q / len;
}

Quaternion Euler(float x, float y, float z) {
  return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }

Vector3 EulerAngles(const Quaternion& rotation) {
  // Work in double on the rotation matrix R = Ry(b) * Rx(a) * Rz(c).
  const Quaternion q = Normalize(rotation);
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double m00 = 1 - 2 * (y * y + z * z), m01 = 2 * (x * y - w * z), m02 = 2 * (x * z + w * y);
  const double m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z), m12 = 2 * (y * z - w * x);
  // m10 and m11 are cos(a) times sin(c) and cos(c), so this is |cos(a)|, which keeps pitch within
  // +-90 before wrapping.
  const double cosA = std::hypot(m10, m11);
  const double a = std::atan2(-m12, cosA);
  // Near +-90 pitch, yaw and roll turn about the same axis; put it all in yaw.
  const double c = cosA > 1e-5 ? std::atan2(m10, m11) : 0.0;
  // Yaw from R * Rz(-c) * Rx(-a), so whatever roll was chosen the three angles rebuild R.
  const double sa = std::sin(a), ca = std::cos(a), sc = std::sin(c), cc = std::cos(c);
  // The two arguments are the sine and cosine of yaw, left once roll and pitch are undone.
  const double b = std::atan2((m00 * sc + m01 * cc) * sa + m02 * ca, m00 * cc - m01 * sc);
  constexpr double toDeg = 180.0 / 3.14159265358979323846;
  return {Wrap360(a * toDeg), Wrap360(b * toDeg), Wrap360(c * toDeg)};
}

Quaternion AngleAxis(float angleDeg, const Vector3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-6f) return identity;
  return glm::angleAxis(angleDeg * Mathf::Deg2Rad, axis / len);
}

void ToAngleAxis(const Quaternion& rotation, float& angleDeg, Vector3& axis) {
  const Quaternion q = Normalize(rotation);
  const Vector3 v{q.x, q.y, q.z};
  const float s = glm::length(v);
  if (s < 1e-7f) {
    angleDeg = 0.f;
    axis = Vec3::right;
    return;
  }
  // s is the sine of the half angle and not negative, so a negative w gives more than 180: s
  // 0.7071 with w -0.7071 is 270.
  angleDeg = Wrap360(2.0 * std::atan2(s, q.w) * Mathf::Rad2Deg);
  axis = v / s;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return identity;
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  const float rLen = glm::length(r);
  // Forward along up (or no up): the shortest turn from forward still points z where asked.
  if (rLen < 1e-6f) return FromToRotation(Vec3::forward, f);
  r /= rLen;
  // Rebuilt from f and r, so the three columns are perpendicular even when up is not perpendicular
  // to forward.
  const Vector3 u = glm::cross(f, r);
  return Normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const float lenFrom = glm::length(from);
  const float lenTo = glm::length(to);
  if (lenFrom < 1e-6f || lenTo < 1e-6f) return identity;
  const Vector3 a = from / lenFrom;
  const Vector3 b = to / lenTo;
  const float d = glm::dot(a, b);
  // For opposite directions 1 + d and the cross product both vanish, so make a half turn about any
  // perpendicular axis.
  if (d < -0.999999f) return glm::angleAxis(Mathf::PI, AnyPerpendicular(a));
  const Vector3 c = glm::cross(a, b);
  // 1 + cos and sin stand in the ratio of the half angle's cosine and sine; at 90 degrees, 1 and 1
  // normalise to 0.7071 each.
  return Normalize(Quaternion(1.f + d, c.x, c.y, c.z));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // sinTheta nears zero here, so blend linearly; this also keeps values above 1 away from acos.
  if (cosTheta > 0.9995f) return Normalize(a + (b - a) * t);
  const float theta = std::acos(cosTheta);
  const float sinTheta = std::sin(theta);
  return Normalize((std::sin((1.f - t) * theta) * a + std::sin(t * theta) * b) / sinTheta);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const Quaternion target = glm::dot(a, b) < 0.f ? -b : b;
  return Normalize(a + (target - a) * t);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

float Angle(const Quaternion& a, const Quaternion& b) {
  // The angle of the relative rotation; atan2 stays accurate for tiny angles.
  const Quaternion d = glm::inverse(Normalize(a)) * Normalize(b);
  const float s = glm::length(Vector3{d.x, d.y, d.z});
  // The absolute value of w picks the shorter way round, so the result stays at 180 or less.
  return 2.f * std::atan2(s, std::fabs(d.w)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Avoids a zero divisor below. With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1
  // stops the step at the target.
  if (angle == 0.f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.f, maxDegreesDelta / angle));
}

}  // namespace eng::Quat
