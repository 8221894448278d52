// Path following on stunt pieces: self-steering toward a look-ahead point, the lane (lateral offset),
// gravity turned toward the path's down, race progress and the AI lane table.
#include <algorithm>
#include <limits>

#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"

using eng::Mathf::Clamp;
using eng::Mathf::Clamp01;

namespace {
// Path queries prefer the physics body's position, and fall back to the transform so they still
// work on a car without a body.
eng::Vector3 BodyPosition(const KVD_CarController& car) {
    auto* body = car.rigid.Get();
    return body ? body->position() : car.transform().position();
}
}  // namespace

// Searches in two passes: every tenth point first, then the neighbours of the winner. A path of
// 1000 points costs about 120 distance checks instead of 1000. An empty path resets both indices
// to 0.
void KVD_CarController::FindClosestPoint() {
    const int count = static_cast<int>(points.size());
    if (count == 0) {
        pointIndex = 0;
        progressIndex = 0;
        return;
    }
    const eng::Vector3 p = BodyPosition(*this);
    auto sqr = [&](int i) { return eng::Vec3::SqrMagnitude(points[size_t(i)].position - p); };
    int coarse = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; i += 10)
        if (float d = sqr(i); d < best) {
            best = d;
            coarse = i;
        }
    int fine = coarse;
    best = std::numeric_limits<float>::infinity();
    // With the coarse winner at 30 this pass covers points 20 to 39; the clamps keep it inside the
    // path at either end.
    for (int i = std::max(coarse - 10, 0); i < std::min(coarse + 10, count); ++i)
        if (float d = sqr(i); d < best) {
            best = d;
            fine = i;
        }
    pointIndex = fine;
    // Race progress jumps along with the path index, because UpdateRaceProgressIndex moves by one
    // point per call at most and would lag behind after a long flight.
    progressIndex = pointIndex;
}

// Walks the given distance along the path, starting at point `from`. With segments of 5, 5 and 8
// and a distance of 12, it steps over the first two and ends 2 into the third, with the rotation
// blended by 2 / 8 = 0.25. Beyond the last point the position runs on straight along that point's
// forward and keeps its rotation.
void KVD_CarController::GetForwardTransform(int from, float distance, eng::Vector3& position,
                                            eng::Quaternion& rotation) const {
    const int count = static_cast<int>(points.size());
    if (count == 0) {
        position = BodyPosition(*this);
        rotation = transform().rotation();
        return;
    }
    int i = std::clamp(from, 0, count - 1);
    float remaining = distance;
    // The last point is never stepped over, so reading point i + 1 for the blend below stays in
    // range.
    while (i < count - 1 && points[size_t(i)].distanceForward < remaining) {
        remaining -= points[size_t(i)].distanceForward;
        ++i;
    }
    const FollowPoint& at = points[size_t(i)];
    position = at.position + at.forward * remaining;
    if (i == count - 1) {
        rotation = at.rotation;
        return;
    }
    // A segment of zero length would divide by zero, so it takes its own rotation.
    float t = at.distanceForward > 0 ? remaining / at.distanceForward : 0.f;
    rotation = eng::Quat::Slerp(at.rotation, points[size_t(i) + 1].rotation, t);
}

// Turns the car's place on the path into autoSteerInput and gravityTimeStep. It relies on
// GroundCheck having run earlier in the same physics step, and FixedUpdate applies the gravity
// chosen here at the start of the next one.
void KVD_CarController::FollowPath() {
    auto stop = [&] {
        isFollowingPath = false;
        gravityTimeStep = standardGravityTimeStep;
    };
    // Following needs a path; a car without one (Ramp and Fly cars) just stops following.
    if (points.empty()) {
        stop();
        return;
    }
    // Acts only when ground contact changes. Landing finds the path point afresh and asks for the
    // lane to be measured again; take-off restores standard gravity, so a flying car is not pulled
    // toward the path.
    if (isGrounded != followingPathGroundCheck) {
        followingPathGroundCheck = isGrounded;
        if (isGrounded) {
            FindClosestPoint();
            calculateLateralOffset = true;
        } else {
            gravityTimeStep = standardGravityTimeStep;
        }
    }
    if (!isGrounded) return;

    const eng::Vector3 p = BodyPosition(*this);
    const int last = static_cast<int>(points.size()) - 1;
    pointIndex = std::clamp(pointIndex, 0, last);
    // Steps on while the car is past the plane through the current point, so pointIndex ends on
    // the first point still ahead. Passing the last point ends the following and restores standard
    // gravity.
    while (eng::Vec3::Dot(p - points[size_t(pointIndex)].position, points[size_t(pointIndex)].rotation * eng::Vec3::forward) > 0) {
        if (pointIndex == last) {
            stop();
            return;
        }
        ++pointIndex;
    }

    // The car lies between a (behind) and b (ahead). At index 0 both are the same point, and the
    // blends below simply give that point.
    const int aIndex = std::max(pointIndex - 1, 0);
    const FollowPoint& a = points[size_t(aIndex)];
    const FollowPoint& b = points[size_t(pointIndex)];
    eng::Vector3 q(0.f);
    // Projecting onto a forward of almost no length would divide by nearly zero; q then stays zero
    // and the car counts as being at a.
    if (eng::Vec3::SqrMagnitude(a.forward) >= std::numeric_limits<float>::epsilon()) q = eng::Vec3::Project(p - a.position, a.forward);
    const float d = glm::length(q);

    // The distance is measured from a, so d is added to reach the car first. The aim then lies 9
    // units beyond it at rest, 14.5 at speed 22.5 and 20 from speed 45 up, which calms the
    // steering at high speed.
    const float lookAhead = d + 9.f + 11.f * Clamp01(speed / 45.f);
    eng::Vector3 target;
    eng::Quaternion targetRotation;
    GetForwardTransform(aIndex, lookAhead, target, targetRotation);

    const float along = a.distanceForward > 0 ? d / a.distanceForward : 0.f;
    currentPathPosition = a.position + (b.position - a.position) * Clamp01(along);
    currentPathRotation = eng::Quat::Slerp(a.rotation, b.rotation, along);

    // An AI car moves gradually to its lane from the table. Any other car takes its lane from
    // where it stands when measuring is requested, then eases back to the centre line, by at most
    // deltaTime per call.
    if (isAI) {
        lateralOffset = eng::Mathf::MoveTowards(lateralOffset, GetCurrentLateralOffset(), deltaTime);
        lateralOffset = Clamp(lateralOffset, -maxLateralOffset, maxLateralOffset);
    } else if (calculateLateralOffset) {
        // Undoing the path's rotation makes x the sideways distance from the centre line, whatever
        // way the track is banked or looped.
        eng::Vector3 local = eng::Quat::Inverse(currentPathRotation) * (p - currentPathPosition);
        lateralOffset = Clamp(local.x, -maxLateralOffset, maxLateralOffset);
        calculateLateralOffset = false;
    } else {
        lateralOffset = eng::Mathf::MoveTowards(lateralOffset, 0.f, deltaTime);
    }

    // Gravity shifts from standard toward the path's own down as speed rises: halfway at speed 15,
    // fully from 30 up. A fast car is thus pulled onto the surface even where the track is upside
    // down.
    if (gravityBlending) {
        float k = Clamp01(speed / 30.f);
        eng::Vector3 pathDown = (currentPathRotation * eng::Vec3::down) * 0.196f;
        gravityTimeStep = standardGravityTimeStep + (pathDown - standardGravityTimeStep) * k;
    } else {
        gravityTimeStep = standardGravityTimeStep;
    }

    // The aim point is shifted sideways by the lane, so the car runs parallel to the path instead
    // of converging on it.
    eng::Vector3 aim = target + (targetRotation * eng::Vec3::right) * lateralOffset;
    float x = transform().InverseTransformPoint(aim).x;
    // Dividing by the look-ahead makes the steering follow the direction to the aim point rather
    // than its raw offset. With x = 2, a look-ahead of 19 and a sensitivity of 5 the input is 0.5.
    autoSteerInput = Clamp(followPathSteeringSensitivity * x / (lookAhead + 1.f), -1.f, 1.f);
}

// Moves progress by one point per call at most: forward when the car travels along the point's
// forward and is past it, back when it does neither. Driving the wrong way therefore lowers
// progress step by step.
void KVD_CarController::UpdateRaceProgressIndex() {
    const int count = static_cast<int>(points.size());
    if (count == 0) return;
    progressIndex = std::clamp(progressIndex, 0, count - 1);
    auto* body = rigid.Get();
    if (!body) return;
    const FollowPoint& at = points[size_t(progressIndex)];
    eng::Vector3 heading = eng::Vec3::Normalized(body->velocity());
    float ahead = eng::Vec3::Dot(body->position() - at.position, at.forward);
    float moving = eng::Vec3::Dot(heading, at.forward);
    if (moving > 0 && ahead > 0 && progressIndex < count - 1) ++progressIndex;
    else if (moving <= 0 && ahead <= 0 && progressIndex > 0) --progressIndex;
}

float KVD_CarController::GetCarRaceProgress() const {
    if (points.empty()) return 0;
    // Adding 1 makes the last point give exactly 1; the first of 200 points gives 0.005.
    return static_cast<float>(progressIndex + 1) / static_cast<float>(points.size());
}

// Both lane reads are bounds-checked: the spawn rays that fill the table may miss, leaving it
// shorter than the car list, or empty.
float KVD_CarController::GetStartLatteralOffset() const {
    auto* track = TrackQueries();
    if (!track) return 0;
    const auto& list = track->latteralOffetAIList();
    if (list.empty()) return 0;
    // An index past the end takes the last entry and a negative one the first: car 5 in a table of
    // 3 gets entry 2.
    return list[size_t(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

float KVD_CarController::GetCurrentLateralOffset() const {
    auto* track = TrackQueries();
    if (!track) return 0;
    const auto& list = track->latteralOffetAIList();
    if (list.empty()) return 0;
    // Unlike the start lane, any index outside the table, negative ones included, takes the last
    // entry here, and the driver's factor is not applied to it.
    if (index < 0 || index >= static_cast<int>(list.size())) return list.back();
    auto* ai = AIDriver();
    return list[size_t(index)] * (ai ? ai->LateralFactor() : 1.f);
}
