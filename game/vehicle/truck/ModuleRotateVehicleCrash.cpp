/*
 * Runs a crash as a small state machine. Check, polled by a routine, finds a truck that lies still
 * and calls StartCrash; from then on FixedUpdate applies righting torques while the throttle is
 * held, until FlipFalse ends the crash and steadies the body. The flags flip and
 * _flipOverInProgress rise and fall together, and crashVertical picks between two ways of turning.
 * Initialize must run before Enable, because the check routine is started on the truck it stores.
 */
#include "game/vehicle/truck/ModuleRotateVehicleCrash.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/foundation/events/SO_EventChanel.hpp"

namespace {
using Constraints = eng::RigidbodyConstraints;
void Raise(SO_EventChanel* channel) {
    if (channel) channel->Raise();
}
}  // namespace

// Members left out of this list, such as vehicle_, subscribed_ and cacheMass, start at their
// defaults, so a copy needs its own Initialize and Enable. If subscribed_ and flipToken_ were
// copied too, destroying the copy would cancel the original's subscription.
ModuleRotateVehicleCrash::ModuleRotateVehicleCrash(const ModuleRotateVehicleCrash& o)
    : eng::TruckModule(o),
      wheels(o.wheels),
      allowedAngle(o.allowedAngle),
      maxDetectionSpeed(o.maxDetectionSpeed),
      timeout(o.timeout),
      rotateForce(o.rotateForce),
      so_TruckCrashChanel(o.so_TruckCrashChanel),
      so_TruckEndCrashChanel(o.so_TruckEndCrashChanel),
      so_TruckCrashCanNotRotateChanel(o.so_TruckCrashCanNotRotateChanel),
      so_FlipChanel(o.so_FlipChanel),
      forceTorque(o.forceTorque),
      timeProcess(o.timeProcess),
      timeShowBtnReset(o.timeShowBtnReset) {}

void ModuleRotateVehicleCrash::Initialize(eng::TruckVehicle& vehicle) {
    vehicle_ = &vehicle;
    for (size_t i = 0; i < 4; ++i) wheels[i] = vehicle.wheels[i];
    if (so_FlipChanel && !subscribed_) {
        // Through the truck's handle, so a flip raised after the truck is gone finds nothing.
        eng::Ref<eng::TruckVehicle> truck(&vehicle);
        flipToken_ = so_FlipChanel->Subscribe([truck] {
            if (auto* t = truck.Get())
                if (auto* m = t->GetModule<ModuleRotateVehicleCrash>()) m->FlipOverInstantly();
        });
        subscribed_ = true;
    }
}

void ModuleRotateVehicleCrash::Destroy() {
    if (subscribed_ && so_FlipChanel) so_FlipChanel->Unsubscribe(flipToken_);
    subscribed_ = false;
    if (auto* v = vehicle_.Get()) {
        if (check_) v->StopRoutine(check_);
        if (corShowBtnReset) v->StopRoutine(corShowBtnReset);
    }
}

void ModuleRotateVehicleCrash::Enable() {
    auto* v = vehicle_.Get();
    if (!v) return;
    // FlipFalse multiplies this mass and later restores it, so it has to be read before a crash
    // can start.
    if (auto* body = v->rb.Get()) cacheMass = body->mass();
    if (check_) v->StopRoutine(check_);
    check_ = v->StartRoutine(CheckLoop());
}

void ModuleRotateVehicleCrash::Disable() {
    auto* v = vehicle_.Get();
    if (v && check_) v->StopRoutine(check_);
    check_ = {};
}

eng::Routine ModuleRotateVehicleCrash::CheckLoop() {
    while (true) {
        co_await eng::WaitSeconds(timeout);
        Check();
    }
}

void ModuleRotateVehicleCrash::Check() {
    auto* v = vehicle_.Get();
    auto* body = v ? v->rb.Get() : nullptr;
    if (!body) return;
    bool still = eng::Vec3::Magnitude(body->velocity()) < maxDetectionSpeed &&
                 eng::Vec3::Magnitude(body->angularVelocity()) < maxDetectionSpeed;
    // Only a truck found lying still starts a crash; a moving one keeps its last verdict unused.
    if (!still) return;
    flippedOver = TruckLean::Of(v->transform(), forceTorque).tilt > allowedAngle;
    // A truck on its side tilts about 90 degrees, above the default 70, and starts a crash; later
    // checks see _flipOverInProgress and do not raise the channel again.
    if (!_flipOverInProgress && flippedOver) StartCrash();
}

void ModuleRotateVehicleCrash::StartCrash() {
    timerProcess = 0;
    _flipOverInProgress = flip = true;
    crashVertical = false;
    Raise(so_TruckCrashChanel);
    auto* v = vehicle_.Get();
    if (!v) return;
    if (corShowBtnReset) v->StopRoutine(corShowBtnReset);
    // FlipFalse stops this routine, so a truck righted within timeShowBtnReset never raises the
    // cannot-rotate channel for that crash.
    corShowBtnReset = v->StartRoutine(ShowResetButton());
}

eng::Routine ModuleRotateVehicleCrash::ShowResetButton() {
    co_await eng::WaitSeconds(timeShowBtnReset);
    Raise(so_TruckCrashCanNotRotateChanel);
}

bool ModuleRotateVehicleCrash::RotatingActive() const {
    auto* v = vehicle_.Get();
    auto* in = v ? v->input.Get() : nullptr;
    return in && in->throttle > 0;
}

void ModuleRotateVehicleCrash::ClearConstraints() {
    auto* v = vehicle_.Get();
    auto* body = v ? v->rb.Get() : nullptr;
    if (body && body->constraints() != Constraints::None) body->SetConstraints(Constraints::None);
}

void ModuleRotateVehicleCrash::FixedUpdate() {
    auto* v = vehicle_.Get();
    auto* body = v ? v->rb.Get() : nullptr;
    if (!body) return;
    if (!flip || !RotatingActive()) {
        // Letting go of the gas frees the body and rewinds the ramp, so the next press builds the
        // torque up from the start.
        ClearConstraints();
        timerProcess = 0;
        return;
    }
    TruckLean lean = TruckLean::Of(v->transform(), forceTorque);
    // A truck resting near 90 degrees and turning slower than about 0.32 rad/s (the root of 0.1)
    // switches to the fixed torque about its right axis. The flag then stays set until the next
    // StartCrash.
    if (!crashVertical && lean.tilt > 85 && lean.tilt < 95 &&
        eng::Vec3::SqrMagnitude(body->angularVelocity()) < 0.1f)
        crashVertical = true;
    // The default curve ends at 5 s but the timer stops at 4, so k peaks near 0.9: 3 * 0.8^2 - 2 *
    // 0.8^3 = 0.896.
    timerProcess = std::clamp(timerProcess + eng::Time::fixedDeltaTime(), 0.f, 4.f);
    float k = timeProcess.Evaluate(timerProcess);
    if (!crashVertical) {
        // Holding X and Z makes the truck turn over in place while it can still rise and drop.
        if (body->constraints() != (Constraints::FreezePositionX | Constraints::FreezePositionZ))
            body->SetConstraints(Constraints::FreezePositionX | Constraints::FreezePositionZ);
        body->AddTorque(eng::Vector3(0, 1, 0) * (k * (lean.leansRight ? -rotateForce : rotateForce)));
        body->AddTorque(lean.forward * (k * (lean.leansRight ? lean.t1 : -lean.t1)));
        body->AddTorque(lean.right * (k * (lean.leansUp ? lean.t2 : -lean.t2)));
    } else {
        body->AddTorque(lean.right * (k * (lean.forward.y >= 0 ? 150000.f : -150000.f)));
    }
    bool allDown = true;
    // A missing wheel counts as off the ground, so then only the tilt can end the crash.
    for (auto& w : wheels) allDown = allDown && w.Get() && w.Get()->isGrounded();
    if (lean.tilt < allowedAngle || allDown) FlipFalse();
}

void ModuleRotateVehicleCrash::FlipFalse() {
    flip = false;
    flippedOver = false;
    Raise(so_TruckEndCrashChanel);
    auto* v = vehicle_.Get();
    if (v && corShowBtnReset) v->StopRoutine(corShowBtnReset);
    corShowBtnReset = {};
    _flipOverInProgress = false;
    auto* body = v ? v->rb.Get() : nullptr;
    if (!body) return;
    if (crashVertical) {
        ClearConstraints();
        body->SetMass(cacheMass);
        return;
    }
    // Heavy and still for the rest of the frame, so the truck lands on its wheels instead of rolling on.
    body->SetConstraints(Constraints::FreezeRotationX);
    body->SetMass(15 * cacheMass);
    body->SetVelocity(eng::Vector3(0.f));
    v->StartRoutine(RestoreAtFrameEnd());
}

eng::Routine ModuleRotateVehicleCrash::RestoreAtFrameEnd() {
    co_await eng::WaitEndOfFrame();
    // The truck may be gone after the wait, so its handle is read again.
    auto* v = vehicle_.Get();
    auto* body = v ? v->rb.Get() : nullptr;
    if (!body) co_return;
    body->SetVelocity(eng::Vector3(0.f));
    ClearConstraints();
    body->SetMass(cacheMass);
}

void ModuleRotateVehicleCrash::FlipOverInstantly() {
    auto* v = vehicle_.Get();
    if (!v) return;
    eng::Transform& t = v->transform();
    eng::Vector3 f = t.forward();
    // LookRotation needs a direction well apart from world up. Once the nose is within about 45
    // degrees of vertical (acos 0.7), the truck's own up is the more level axis and gives the
    // heading. A nose pointing straight up has a dot of 1 and uses up; a truck on its roof with a
    // level nose has 0 and keeps its forward.
    eng::Vector3 along = std::abs(eng::Vec3::Dot(f, eng::Vector3(0, 1, 0))) >= 0.7f ? t.up() : f;
    t.SetPositionAndRotation(t.position() + eng::Vector3(0, 1, 0), eng::Quat::LookRotation(along, eng::Vector3(0, 1, 0)));
}
