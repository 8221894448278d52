/*
 * Steers the chase camera from the car's speed and velocity and the player's drags. With a car to
 * follow, LateUpdate folds touches into look angles, damps currentForward toward targetForward,
 * and then calls UpdateTargetTransformation, which puts the root on the car and applies the
 * angles. The pivot under the root carries the offset made of side, height and distance: the
 * setters and Blend write that local pose, and grounded-normal mode rewrites it every frame. Awake
 * comes first, as it fills in the camera and collision references left unset.
 */
#include "game/vehicle/camera/KVDCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/util/TouchUtility.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace {
constexpr eng::Vector3 kUp{0, 1, 0};

// Below a length of 0.00001 the result is the zero vector, which LookAlong accepts.
eng::Vector3 SafeNormalized(eng::Vector3 v) {
    float len = eng::Vec3::Magnitude(v);
    return len > 0.00001f ? v / len : eng::Vector3(0);
}

eng::Quaternion LookAlong(eng::Vector3 forward) {
    return eng::Vec3::SqrMagnitude(forward) > 1e-12f ? eng::Quat::LookRotation(forward, kUp)
                                                      : eng::Quaternion(1, 0, 0, 0);
}
}  // namespace

// The exponential keeps the smoothing nearly independent of the frame rate. Speed triples the rate
// between 3 and 95 m/s: with dt 0.02 and damping 3, k is 1 - exp(-0.06) = 0.058 at 3 m/s and 1 -
// exp(-0.18) = 0.165 at 95 m/s.
float KVDCamera::DampingFactor(float dt, float damping, float v) {
    return 1.f - std::exp(-dt * damping * (1.f + 2.f * eng::Mathf::Clamp01((v - 3.f) / 92.f)));
}

KVD_CarController* KVDCamera::Car() const { return target.Get(); }

// References set beforehand win; the pivot is searched only for those still empty.
void KVDCamera::Awake() {
    cachedTransform = eng::Ref<eng::Transform>(&transform());
    if (auto* pivot = cameraPivotTransform.Get()) {
        if (!cameraTransform.Get() && pivot->childCount() > 0) cameraTransform = eng::Ref<eng::Transform>(pivot->GetChild(0));
        if (!cameraCollision.Get()) cameraCollision = pivot->sceneObject().GetComponent<CameraCollision>();
    }
}

// A blend left running would go on moving the pivot of a disabled rig.
void KVDCamera::OnDisable() {
    if (blendTween.valid()) blendTween.Kill();
}

// The direction is RestOffset negated, so the pivot looks back at the rig's origin. The default
// offset (0, 3.25, -6.25) gives (0, -3.25, 6.25), about 27.5 degrees downward.
eng::Quaternion KVDCamera::RestRotation() const { return LookAlong({-side, -height, distance}); }

void KVDCamera::SetTarget(KVD_CarController* car) { target = eng::Ref<KVD_CarController>(car); }

void KVDCamera::SetCameraPosition(float s, float h, float d) {
    side = s;
    height = h;
    distance = d;
    if (auto* pivot = cameraPivotTransform.Get()) {
        pivot->SetLocalPosition(RestOffset());
        pivot->SetLocalRotation(RestRotation());
    }
}

// Moves the pivot but keeps its rotation, unlike SetCameraPosition, which also aims it at the
// origin again.
void KVDCamera::PlacePivotLocal() {
    if (auto* pivot = cameraPivotTransform.Get()) pivot->SetLocalPosition(RestOffset());
}
void KVDCamera::SetDistance(float d) { distance = d; PlacePivotLocal(); }
void KVDCamera::SetSide(float s) { side = s; PlacePivotLocal(); }
void KVDCamera::SetHeight(float h) { height = h; PlacePivotLocal(); }

// Also undoes TriggerUnderWater(true). The damped heading in currentForward stays as it is.
void KVDCamera::ResetState() {
    addedLookYaw = addedLookPitch = speedLookPitch = 0;
    if (auto* cc = cameraCollision.Get()) cc->ResetState();
    isOnAir = true;
}

// The argument order differs from SetCameraPosition's; all are floats, so a mix-up still compiles.
void KVDCamera::ResetState(float d, float s, float h) {
    ResetState();
    SetCameraPosition(s, h, d);
}

void KVDCamera::ResetRotation() { addedLookYaw = addedLookPitch = speedLookPitch = 0; }

void KVDCamera::SetMaxTargetLookPitch(float value) {
    // A running TweenPitch would overwrite the new value on its next tick.
    if (tweenMaxLookPitch.valid()) tweenMaxLookPitch.Kill();
    maxTargetSpeedLookPitch = value;
}

void KVDCamera::TweenPitch(float value) {
    if (tweenMaxLookPitch.valid()) tweenMaxLookPitch.Kill();
    eng::Ref<KVDCamera> self(this);
    tweenMaxLookPitch = eng::Tween::To(
                            [self] { auto* s = self.Get(); return s ? s->maxTargetSpeedLookPitch : 0.f; },
                            [self](float v) { if (auto* s = self.Get()) s->maxTargetSpeedLookPitch = v; }, value, 2.f)
                            .SetTarget(*this);
}

void KVDCamera::ApplyGroundedNormal(bool flag) {
    if (flag == applyGroundedNormal) return;
    applyGroundedNormal = flag;
    // While the mode was on, UpdateTargetTransformation wrote the pivot pose, so leaving it has to
    // restore the rest pose. Turning it on needs no step here, as the next update writes the pose.
    if (!flag) SetCameraPosition(side, height, distance);
}

// Cuts to a heading without a transition. currentForward is set as well, so the next LateUpdate
// damps from the new heading and not from the old one.
void KVDCamera::Blend(eng::Vector3 forward) {
    auto* car = Car();
    currentForward = forward;
    if (car) transform().SetLocalPosition(car->transform().localPosition());
    transform().SetRotation(LookAlong(forward));
    if (auto* cc = cameraCollision.Get()) cc->SetLocalPositionAndRotation(RestOffset(), RestRotation());
}

// Eases the pivot from its present place in the world to its rest pose. The root jumps to the car
// at once, the pivot gets its world pose back, and the tween then removes the local offset that is
// left.
void KVDCamera::Blend(float duration) {
    auto* pivot = cameraPivotTransform.Get();
    auto* car = Car();
    if (!pivot) return;
    eng::Vector3 worldPos = pivot->position();
    eng::Quaternion worldRot = pivot->rotation();
    eng::Vector3 f = pivot->forward();
    // Dropping y makes the root start level.
    currentForward = SafeNormalized({f.x, 0, f.z});
    addedLookPitch = addedLookYaw = 0;
    if (car) transform().SetLocalPosition(car->transform().localPosition());
    transform().SetRotation(LookAlong(currentForward));
    // Moving the root dragged the pivot along. This must come after the root's move and before
    // startPos is read, or the view would jump.
    pivot->SetPositionAndRotation(worldPos, worldRot);
    eng::Vector3 endPos = RestOffset();
    eng::Quaternion endRot = RestRotation();
    auto* cc = cameraCollision.Get();
    if (duration <= 0) {
        if (cc) cc->SetLocalPositionAndRotation(endPos, endRot);
        else {
            pivot->SetLocalPosition(endPos);
            pivot->SetLocalRotation(endRot);
        }
        return;
    }
    eng::Vector3 startPos = pivot->localPosition();
    eng::Quaternion startRot = pivot->localRotation();
    if (blendTween.valid()) blendTween.Kill();
    eng::Ref<KVDCamera> self(this);
    blendTween = eng::Tween::Value(0.f, 1.f, duration, [self, startPos, endPos, startRot, endRot](float t) {
                     auto* s = self.Get();
                     if (!s) return;
                     eng::Vector3 p = eng::Vec3::Slerp(startPos, endPos, t);
                     eng::Quaternion r = eng::Quat::Slerp(startRot, endRot, t);
                     if (auto* c = s->cameraCollision.Get()) c->SetLocalPositionAndRotation(p, r);
                     else if (auto* pv = s->cameraPivotTransform.Get()) {
                         pv->SetLocalPosition(p);
                         pv->SetLocalRotation(r);
                     }
                 }).SetTarget(*this);
}

// Kicks the camera against the body's vertical motion. Dividing by the curve's value one physics
// step in makes the first step cover about 0.6 of what the body moved: for y = 0.1 and a curve
// value of 0.1 the goal is -0.6, and 0.1 of that is -0.06. The goal is held within 1 unit either
// way.
void KVDCamera::PlayShakeSpring() {
    if (!enabled()) return;
    auto* car = Car();
    auto* cam = cameraTransform.Get();
    if (!car || !cam) return;
    auto* body = car->rigid.Get();
    if (!body) return;
    float h = eng::Time::fixedDeltaTime();
    float y = (eng::Quat::Inverse(cam->rotation()) * (body->velocity() * h)).y;
    float denom = shakeSpringCurve.Evaluate(h / 1.5f);
    // A curve that starts at 0 would divide by zero: no spring then.
    if (std::abs(denom) < 1e-6f) return;
    float a = 0.6f * y / denom;
    eng::Tween::LocalMoveY(*cam, -eng::Mathf::Clamp(a, -1.f, 1.f), 1.5f).SetEase(shakeSpringCurve);
}

void KVDCamera::TouchLook(float dt) {
    if (!TouchUtility::Enabled()) return;
    int n = TouchUtility::TouchCount();
    for (int i = 0; i < n; ++i) {
        eng::Touch t = TouchUtility::GetTouch(i);
        switch (t.phase) {
            case eng::TouchPhase::Began:
                // A finger that lands on the UI is not stored, so its later moves find no entry
                // and leave the view alone.
                if (!TouchUtility::TouchedUI(t.fingerId)) previousTouchPoints[t.fingerId] = t.position;
                break;
            case eng::TouchPhase::Moved: {
                auto it = previousTouchPoints.find(t.fingerId);
                if (it == previousTouchPoints.end()) break;
                eng::Vector2 d = t.position - it->second;
                it->second = t.position;
                // Yaw has no limit, while pitch is clamped to the range for air or water. At dt
                // 0.02 a drag of 50 to the right adds 0.02 * 50 * 10 = 10 degrees.
                addedLookYaw += dt * d.x * 10.f;
                const FloatRange& r = isOnAir ? onAirClampPitch : underWaterClampPitch;
                addedLookPitch = eng::Mathf::Clamp(addedLookPitch - dt * d.y * 10.f, r.min, r.max);
                break;
            }
            case eng::TouchPhase::Ended:
                previousTouchPoints.erase(t.fingerId);
                break;
            default:
                break;
        }
    }
}

void KVDCamera::LateUpdate() {
    auto* car = Car();
    // Rigs wait for their car; without one there is nothing to follow.
    if (!car || !car->rigid.Get()) return;
    float dt = eng::Time::deltaTime();
    TouchLook(dt);
    // From km/h to m/s, the unit of the thresholds below.
    float v = car->speed / 3.6f;
    eng::Vector3 vel = car->rigid.Get()->velocity();
    // Stays false at or below the thresholds, and the damped heading then holds: the velocity of a
    // nearly still car gives no steady direction.
    bool steer = false;
    if (isOnAir && v > 2.f) {
        targetForward = SafeNormalized(vel);
        steer = true;
    } else if (!isOnAir && v > 0.1f) {
        eng::Vector3 right = car->transform().right();
        targetForward = SafeNormalized({right.x - vel.x, 0.5f, right.z - vel.z});
        steer = true;
    }
    auto* wind = windParticleSystem.Get();
    if (steer) {
        bool windOn = isOnAir && v > 12.f;
        auto* cam = cameraTransform.Get();
        if (wind) {
            if (windOn) {
                wind->transform().SetPosition(car->transform().position() + targetForward * 15.f);
                wind->transform().SetRotation(LookAlong(targetForward));
                // The flag makes Play and Stop run on a change of state, not on every frame.
                if (!isWindAvailable) {
                    wind->Play();
                    isWindAvailable = true;
                } else if (cam) {
                    float moved = eng::Vec3::Distance(cam->position(), cameraPreviousPosition);
                    if (moved >= 0.5f) wind->Emit(std::min(1, static_cast<int>(2.f * moved)));
                }
            } else if (isWindAvailable) {
                wind->Stop();
                isWindAvailable = false;
            }
        }
        // Stored after the distance test above, which needs the position from the earlier frame.
        if (isOnAir && v > 2.f && cam) cameraPreviousPosition = cam->position();

        float k = DampingFactor(dt, rotationDamping, v);
        float kc = eng::Mathf::Clamp01(k);
        // A held finger suspends the return to centre, which would otherwise pull against the
        // drag.
        if (previousTouchPoints.empty()) {
            addedLookPitch = eng::Mathf::LerpAngle(addedLookPitch, 0.f, kc);
            addedLookYaw = eng::Mathf::LerpAngle(addedLookYaw, 0.f, kc);
            float g = 0;
            if (!applyGroundedNormal) {
                // Reads targetForward.y before the clamp further down, which would hide a climb.
                // At 40 m/s on the level g is 15 * 0.5 = 7.5 degrees; with y = 0.1 it is 15 * (0.5
                // + 0.3) = 12.
                float climb = targetForward.y > 0 ? 3.f * targetForward.y : -targetForward.y;
                g = maxTargetSpeedLookPitch * (0.5f * eng::Mathf::Clamp01((v - 5.f) / 35.f) + climb);
            }
            // From dt 0.2 upward the factor is 1, so a long frame lands on g instead of
            // overshooting it.
            speedLookPitch += eng::Mathf::Clamp01(5.f * dt) * (g - speedLookPitch);
            targetSpeedLookPitch = g;
        }
        if (applyGroundedNormal) {
            currentForward = eng::Vec3::Slerp(currentForward, targetForward, k);
            groundedNormal = eng::Vec3::Slerp(groundedNormal, car->groundedNormal,
                                              1.f - std::exp(-2.f * dt * rotationDamping));
        } else {
            // Heading and slope are damped separately, so a steep velocity doesn't slow the turn.
            eng::Vector3 h = eng::Vec3::Slerp({currentForward.x, 0, currentForward.z},
                                              {targetForward.x, 0, targetForward.z}, k);
            // Keeps the goal just below the horizon at the highest; a climb shows through
            // speedLookPitch instead.
            targetForward.y = eng::Mathf::Clamp(targetForward.y, -0.75f, -0.0001f);
            float y = currentForward.y + (targetForward.y - currentForward.y) * kc;
            currentForward = SafeNormalized({h.x, y, h.z});
        }
    } else if (wind && isWindAvailable) {
        wind->Stop();
        isWindAvailable = false;
    }
    // Runs without steering too, so the rig stays on a standing car and still shows touch look.
    UpdateTargetTransformation();
}

void KVDCamera::UpdateTargetTransformation() {
    auto* car = Car();
    if (!car) return;
    // For a forward of (0, 0, 1) the axis is (-1, 0, 0), so a positive angle tilts the view up and
    // swings the pivot lower. speedLookPitch thus raises the view and addedLookPitch lowers it. A
    // vertical or zero heading has no such axis and stays unpitched.
    eng::Vector3 axis = eng::Vec3::Cross(currentForward, kUp);
    eng::Vector3 pitched = eng::Vec3::SqrMagnitude(axis) > 1e-12f
                               ? eng::Quat::AngleAxis(speedLookPitch - addedLookPitch, eng::Vec3::Normalized(axis)) *
                                     currentForward
                               : currentForward;
    // Yaw comes last and about the world's up, so it leaves the pitch unchanged.
    eng::Vector3 f = eng::Quat::AngleAxis(addedLookYaw, kUp) * pitched;
    // A local position is copied, so the rig and the car need the same parent space.
    transform().SetLocalPosition(car->transform().localPosition());
    transform().SetRotation(LookAlong(f));
    auto* cc = cameraCollision.Get();
    if (collisionEnabled && cc && (cc->isOverlap > 0 || cc->triggerExit)) cc->ExecuteOverlap(car->transform().position());
    if (applyGroundedNormal) {
        if (auto* pivot = cameraPivotTransform.Get()) {
            // The height shrinks as the ground tilts: a normal with y = 0.8 turns 3.25 into 2.6.
            // On level ground this equals the rest pose.
            eng::Vector3 local{side, groundedNormal.y * height, -distance};
            pivot->SetLocalPosition(local);
            pivot->SetLocalRotation(LookAlong(-local));
        }
    }
}
