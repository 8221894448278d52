/*
 * Solves a three-joint limb with the law of cosines. It bends the middle joint until the
 * root-to-tip distance fits, swings the root so the tip lies toward the target, rolls the limb
 * toward the hint and finally sets the tip's rotation. The order matters, because each step reads
 * positions that the one before has moved. UpdateIK measures the segment lengths afresh from the
 * current pose on each call.
 */
#include "game/character/TwoBoneIKConstraint.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"

namespace IK {

using eng::Quaternion;
using eng::Vector3;

namespace {
// Compared with squared lengths, so it stands for a length of 1e-4.
constexpr float kSqrEpsilon = 1e-8f;

Vector3 UnitOrZero(Vector3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0.f);
}
}  // namespace

void TwoBoneIKConstraint::UpdateIK(float w) {
    if (weight <= 0) return;
    eng::Transform *a = root.Get(), *b = mid.Get(), *c = tip.Get(), *t = target.Get();
    if (!a || !b || !c || !t) return;
    float l0 = glm::length(b->position() - a->position());
    float l1 = glm::length(c->position() - b->position());
    SolveTwoBoneIK(*a, *b, *c, *t, hint.Get(), weight * w, weight * w, weight * hintWeight, l0, l1);
}

float TwoBoneIKConstraint::TriangleAngle(float aLen, float aLen1, float aLen2) {
    // The clamp turns a target out of reach into a straight limb instead of a NaN: sides 1 and 1
    // with distance 3 give -3.5, clamped to -1, so the angle is pi.
    float c = eng::Mathf::Clamp((aLen1 * aLen1 + aLen2 * aLen2 - aLen * aLen) / (aLen1 * aLen2) * 0.5f, -1.f, 1.f);
    return std::acos(c);
}

Quaternion TwoBoneIKConstraint::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f = UnitOrZero(from), t = UnitOrZero(to);
    float d = glm::dot(f, t);
    if (d >= 1.f) return eng::Quat::identity;
    if (d <= -1.f) {
        // Opposite vectors leave the turn axis open, so one perpendicular to from is picked; when
        // from lies along right that product is zero and up is used instead.
        Vector3 axis = glm::cross(from, eng::Vec3::right);
        if (axis == Vector3(0.f)) axis = glm::cross(from, eng::Vec3::up);
        return eng::Quat::AngleAxis(180.f, axis);
    }
    Vector3 axis = UnitOrZero(glm::cross(from, to));
    if (axis == Vector3(0.f)) return eng::Quat::identity;  // a zero input has no direction to turn
    return eng::Quat::AngleAxis(std::acos(d) * eng::Mathf::Rad2Deg, axis);
}

void TwoBoneIKConstraint::SolveTwoBoneIK(eng::Transform& root, eng::Transform& mid, eng::Transform& tip,
                                         eng::Transform& target, eng::Transform* hint, float posWeight,
                                         float rotWeight, float hintWeight, float limbLength0, float limbLength1) {
    Vector3 a = root.position(), b = mid.position(), c = tip.position();
    Quaternion targetRotation = eng::Quat::Lerp(tip.rotation(), target.rotation(), rotWeight);
    // The weight shifts the goal, not the resulting pose: at 0.5 the limb is solved exactly for a
    // point halfway from tip to target.
    Vector3 t = c + (target.position() - c) * eng::Mathf::Clamp01(posWeight);

    float oldAngle = TriangleAngle(glm::length(c - a), limbLength0, limbLength1);
    float newAngle = TriangleAngle(glm::length(t - a), limbLength0, limbLength1);

    // The normal of the limb's plane is the hinge axis. A straight limb has no such plane, so the
    // hint, then the target, then plain up supply one.
    Vector3 axis = glm::cross(b - a, c - b);
    if (glm::dot(axis, axis) < kSqrEpsilon) {
        axis = hint ? glm::cross(hint->position() - a, c - b) : Vector3(0.f);
        if (glm::dot(axis, axis) < kSqrEpsilon) axis = glm::cross(t - a, c - b);
        if (glm::dot(axis, axis) < kSqrEpsilon) axis = eng::Vec3::up;
    }
    axis = glm::normalize(axis);

    // Quaternions take half the turn: closing the joint from 120 to 90 degrees gives h = 15
    // degrees and a turn of 30.
    float h = 0.5f * (oldAngle - newAngle);
    float s = std::sin(h);
    Quaternion bend(std::cos(h), axis.x * s, axis.y * s, axis.z * s);
    mid.SetRotation(bend * mid.rotation());

    // Read again because the bend has moved the tip; the swing must start from where it is now.
    Vector3 c1 = tip.position();
    root.SetRotation(FromToRotation(c1 - a, t - a) * root.rotation());

    if (hint) {
        float acLen = glm::length(c1 - a);
        if (acLen > 0) {
            Vector3 c2 = tip.position(), b2 = mid.position();
            Vector3 n = (c2 - a) / glm::length(c2 - a);
            Vector3 ab = b2 - a, ah = hint->position() - a;
            // Only the parts across the root-to-tip line count, since a roll about that line
            // leaves the tip in place.
            Vector3 p = ab - n * glm::dot(ab, n);
            Vector3 q = ah - n * glm::dot(ah, n);
            float maxReach = limbLength0 + limbLength1;
            // A nearly straight limb has no clear elbow direction to roll: with a full reach of 1,
            // the elbow must stand more than about 0.032 off the line.
            if (glm::dot(p, p) > maxReach * maxReach * 0.001f && glm::dot(q, q) > 0) {
                Quaternion r = FromToRotation(p, q);
                r.x *= hintWeight;
                r.y *= hintWeight;
                r.z *= hintWeight;
                // Scaling only the vector part leaves r off unit length: renormalise, so a partial hint
                // weight turns part of the way instead of skewing the bone.
                root.SetRotation(eng::Quat::Normalize(r) * root.rotation());
            }
        }
    }

    // Written last because turning the joints above carries the tip along; the value was blended
    // from the tip's rotation before any of them moved.
    tip.SetRotation(targetRotation);
}

}  // namespace IK
