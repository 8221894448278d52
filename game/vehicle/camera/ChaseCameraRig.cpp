/*
 * Steers a chase camera in two levels: the rig's own transform sits on the target and turns to a
 * smoothed heading, while the pivot below it holds the offset to the camera. FollowForward updates
 * the heading and the look angles, and UpdateTargetTransformation turns them into transforms, so
 * it has to come second to show the same frame's values. The Blend overloads take the rig to a new
 * heading, at once or over time. The pivot's pose goes through the collision component where a
 * blend finds one.
 */
#include "game/vehicle/camera/ChaseCameraRig.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"

namespace {
constexpr eng::Vector3 kUp{0, 1, 0};

// A vector too short to normalise becomes zero instead of being divided by almost nothing;
// LookAlong turns that zero into the identity rotation.
eng::Vector3 SafeNormalized(eng::Vector3 v) {
    float len = eng::Vec3::Magnitude(v);
    return len > 0.00001f ? v / len : eng::Vector3(0);
}

eng::Quaternion LookAlong(eng::Vector3 forward) {
    return eng::Vec3::SqrMagnitude(forward) > 1e-12f ? eng::Quat::LookRotation(forward, kUp)
                                                      : eng::Quaternion(1, 0, 0, 0);
}
}  // namespace

float ChaseCameraRig::DampingFactor(float dt, float damping, float v) {
    return 1.f - std::exp(-dt * damping * (1.f + 2.f * eng::Mathf::Clamp01((v - 3.f) / 92.f)));
}

// Fills only the references that are still empty, apart from the rig's own transform; the pivot's
// first child is taken as the camera.
void ChaseCameraRig::CacheRig() {
    cachedTransform = eng::Ref<eng::Transform>(&transform());
    if (auto* pivot = cameraPivotTransform.Get()) {
        if (!cameraTransform.Get() && pivot->childCount() > 0) cameraTransform = eng::Ref<eng::Transform>(pivot->GetChild(0));
        if (!cameraCollision.Get()) cameraCollision = pivot->sceneObject().GetComponent<CameraCollision>();
    }
}

void ChaseCameraRig::OnDisable() {
    if (blendTween.valid()) blendTween.Kill();
}

// Looks from the offset back to the rig's origin: side 0, height 3 and distance 6 tilt the view
// down by about 27 degrees.
eng::Quaternion ChaseCameraRig::RestRotation() const { return LookAlong({-side, -height, distance}); }

void ChaseCameraRig::SetCameraPosition(float s, float h, float d) {
    side = s;
    height = h;
    distance = d;
    if (auto* pivot = cameraPivotTransform.Get()) {
        pivot->SetLocalPosition(RestOffset());
        pivot->SetLocalRotation(RestRotation());
    }
}

// Moves the pivot without turning it; SetCameraPosition is the call that also aims it at the rig
// again.
void ChaseCameraRig::PlacePivotLocal() {
    if (auto* pivot = cameraPivotTransform.Get()) pivot->SetLocalPosition(RestOffset());
}
void ChaseCameraRig::SetDistance(float d) { distance = d; PlacePivotLocal(); }
void ChaseCameraRig::SetSide(float s) { side = s; PlacePivotLocal(); }
void ChaseCameraRig::SetHeight(float h) { height = h; PlacePivotLocal(); }

void ChaseCameraRig::ResetRotation() { addedLookYaw = addedLookPitch = speedLookPitch = 0; }

void ChaseCameraRig::SetMaxTargetLookPitch(float value) {
    // A tween still running would overwrite the new value on its next step.
    if (tweenMaxLookPitch.valid()) tweenMaxLookPitch.Kill();
    maxTargetSpeedLookPitch = value;
}

void ChaseCameraRig::TweenPitch(float value) {
    if (tweenMaxLookPitch.valid()) tweenMaxLookPitch.Kill();
    // The callbacks look the rig up through the reference on each step, so a tween that outlives
    // the rig does nothing to it.
    eng::Ref<ChaseCameraRig> self(this);
    tweenMaxLookPitch = eng::Tween::To(
                            [self] { auto* s = self.Get(); return s ? s->maxTargetSpeedLookPitch : 0.f; },
                            [self](float v) { if (auto* s = self.Get()) s->maxTargetSpeedLookPitch = v; }, value, 2.f)
                            .SetTarget(*this);
}

void ChaseCameraRig::ApplyGroundedNormal(bool flag) {
    if (flag == applyGroundedNormal) return;
    applyGroundedNormal = flag;
    // Grounded mode writes its own pivot pose on each update, so leaving it has to put the rest
    // pose back. Entering needs no such step.
    if (!flag) SetCameraPosition(side, height, distance);
}

void ChaseCameraRig::Blend(eng::Vector3 forward) {
    currentForward = forward;
    if (auto* t = TargetTransform()) transform().SetLocalPosition(t->localPosition());
    transform().SetRotation(LookAlong(forward));
    if (auto* cc = cameraCollision.Get()) cc->SetLocalPositionAndRotation(RestOffset(), RestRotation());
}

// Hands over from wherever the pivot is now: its flattened view direction becomes the heading, the
// rig moves to the target at once, and only the pivot's local pose is eased to rest.
void ChaseCameraRig::Blend(float duration) {
    auto* pivot = cameraPivotTransform.Get();
    if (!pivot) return;
    eng::Vector3 worldPos = pivot->position();
    eng::Quaternion worldRot = pivot->rotation();
    eng::Vector3 f = pivot->forward();
    currentForward = SafeNormalized({f.x, 0, f.z});
    addedLookPitch = addedLookYaw = 0;
    if (auto* t = TargetTransform()) transform().SetLocalPosition(t->localPosition());
    transform().SetRotation(LookAlong(currentForward));
    // Moving the rig carried the pivot along, so its old world pose is put back before the local
    // start pose is read. Otherwise the view would jump at the start of the blend.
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
    eng::Ref<ChaseCameraRig> self(this);
    blendTween = eng::Tween::Value(0.f, 1.f, duration, [self, startPos, endPos, startRot, endRot](float t) {
                     auto* s = self.Get();
                     if (!s) return;
                     // Slerp swings the pivot around the rig's origin, where a straight line could
                     // pass close to the target.
                     eng::Vector3 p = eng::Vec3::Slerp(startPos, endPos, t);
                     eng::Quaternion r = eng::Quat::Slerp(startRot, endRot, t);
                     if (auto* c = s->cameraCollision.Get()) c->SetLocalPositionAndRotation(p, r);
                     else if (auto* pv = s->cameraPivotTransform.Get()) {
                         pv->SetLocalPosition(p);
                         pv->SetLocalRotation(r);
                     }
                 }).SetTarget(*this);
}

void ChaseCameraRig::Wind(bool on, eng::Vector3 targetPosition) {
    auto* wind = windParticleSystem.Get();
    if (!wind) return;
    if (on) {
        wind->transform().SetPosition(targetPosition + targetForward * 15.f);
        wind->transform().SetRotation(LookAlong(targetForward));
        // isWindAvailable remembers that the particles are running, so Play and Stop are called on
        // a change and not every frame.
        if (!isWindAvailable) {
            wind->Play();
            isWindAvailable = true;
        } else if (auto* cam = cameraTransform.Get()) {
            float moved = eng::Vec3::Distance(cam->position(), cameraPreviousPosition);
            if (moved >= 0.5f) wind->Emit(std::min(1, static_cast<int>(2.f * moved)));
        }
    } else if (isWindAvailable) {
        wind->Stop();
        isWindAvailable = false;
    }
}

void ChaseCameraRig::FollowForward(float dt, float v, bool lookHeld, bool groundedForward, eng::Vector3 normalGoal) {
    float k = DampingFactor(dt, rotationDamping, v);
    float kc = eng::Mathf::Clamp01(k);
    if (!lookHeld) {
        addedLookPitch = eng::Mathf::LerpAngle(addedLookPitch, 0.f, kc);
        addedLookYaw = eng::Mathf::LerpAngle(addedLookYaw, 0.f, kc);
        float g = 0;
        if (!applyGroundedNormal) {
            // Climbing counts three times as much as descending. With a maximum of 10 and v = 40,
            // targetForward.y = 0.1 gives 10 * (0.5 + 0.3) = 8 degrees, and -0.1 gives 10 * (0.5 +
            // 0.1) = 6. In grounded mode the goal stays 0, so the pitch eases out.
            float climb = targetForward.y > 0 ? 3.f * targetForward.y : -targetForward.y;
            g = maxTargetSpeedLookPitch * (0.5f * eng::Mathf::Clamp01((v - 5.f) / 35.f) + climb);
        }
        speedLookPitch += eng::Mathf::Clamp01(5.f * dt) * (g - speedLookPitch);
        targetSpeedLookPitch = g;
    }
    if (groundedForward) {
        currentForward = eng::Vec3::Slerp(currentForward, targetForward, k);
        // The normal follows at a rate that does not depend on speed, unlike the heading above.
        groundedNormal = eng::Vec3::Slerp(groundedNormal, normalGoal, 1.f - std::exp(-2.f * dt * rotationDamping));
    } else {
        eng::Vector3 h = eng::Vec3::Slerp({currentForward.x, 0, currentForward.z}, {targetForward.x, 0, targetForward.z}, k);
        // Keeps the heading slightly to steeply downward, so a climb with y = 0.3 is followed as
        // -0.0001. This changes the member itself, and the pitch goal above has to read the slope
        // before it is cut.
        targetForward.y = eng::Mathf::Clamp(targetForward.y, -0.75f, -0.0001f);
        float y = currentForward.y + (targetForward.y - currentForward.y) * kc;
        currentForward = SafeNormalized({h.x, y, h.z});
    }
}

void ChaseCameraRig::UpdateTargetTransformation() {
    auto* target = TargetTransform();
    if (!target) return;
    // The axis vanishes when the heading is vertical; the pitch is then skipped, as a zero axis
    // cannot be normalised. Around this axis a positive speedLookPitch raises the heading and a
    // positive addedLookPitch lowers it.
    eng::Vector3 axis = eng::Vec3::Cross(currentForward, kUp);
    eng::Vector3 pitched = eng::Vec3::SqrMagnitude(axis) > 1e-12f
                               ? eng::Quat::AngleAxis(speedLookPitch - addedLookPitch, eng::Vec3::Normalized(axis)) *
                                     currentForward
                               : currentForward;
    eng::Vector3 f = eng::Quat::AngleAxis(addedLookYaw, kUp) * pitched;
    transform().SetLocalPosition(target->localPosition());
    transform().SetRotation(LookAlong(f));
    auto* cc = cameraCollision.Get();
    // triggerExit lets the collision component run once more after the last overlap has ended,
    // when isOverlap is already 0.
    if (collisionEnabled && cc && (cc->isOverlap > 0 || cc->triggerExit)) cc->ExecuteOverlap(target->position());
    if (applyGroundedNormal) {
        if (auto* pivot = cameraPivotTransform.Get()) {
            // The height shrinks with the slope: a normal with y = 0.5 turns a height of 3 into
            // 1.5. This pose is written last, so in grounded mode it is the one that stays on the
            // pivot.
            eng::Vector3 local{side, groundedNormal.y * height, -distance};
            pivot->SetLocalPosition(local);
            pivot->SetLocalRotation(LookAlong(-local));
        }
    }
}
