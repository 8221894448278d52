/*
 * Walks a character on input while there is ground below it, and passes its motion to a ragdoll
 * when there is none. Update checks the ground first, then either moves the character controller
 * or starts the ragdoll and disables this behaviour. A path walk is a separate mode run by a
 * coroutine that sets the transform directly; isFollowingPath keeps Update out meanwhile, so the
 * two do not fight over the position.
 */
#include "game/character/TPSController.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Physics.hpp"

using namespace eng;

namespace {
// Zero points along +z and the angle grows toward +x, so (1, 0, 0) gives 90, the same convention
// as the yaw passed to Quat::Euler.
float YawOf(Vector3 direction) { return std::atan2(direction.x, direction.z) * Mathf::Rad2Deg; }
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

void TPSController::Start() {
    GroundLayers = LayerMask::GetMask({"Track", "Ground", "Water"});
    if (!controller) controller = GetComponent<CharacterController>();
    if (!input) input = GetComponent<TPSInput>();
}

void TPSController::Update() {
    if (isFollowingPath) return;
    if (!GroundedCheck()) {
        ForceActiveRagdoll();
        return;
    }
    Move();
}

bool TPSController::GroundedCheck() {
    Vector3 p = transform().position();
    Vector3 sphere(p.x, p.y - GroundedOffset, p.z);
    Grounded = Physics::CheckSphere(sphere, GroundedRadius, GroundLayers, QueryTriggerInteraction::Ignore);
    // Finding ground arms the warning again, so it is logged once per loss of ground and not every
    // frame.
    if (Grounded) warnedNoRagdoll_ = false;
    return Grounded;
}

void TPSController::SetAnimatorMotion(float motion, float magnitude) {
    if (auto* a = animator.Get()) {
        a->SetFloat(animIDSpeed, motion);
        a->SetFloat(animIDMotionSpeed, magnitude);
    }
}

void TPSController::Move() {
    TPSInput* in = input.Get();
    CharacterController* cc = controller.Get();
    if (!in || !cc) return;
    float dt = Time::deltaTime();
    bool moving = Vec2::SqrMagnitude(in->move) >= 1e-10f;
    float targetSpeed = moving ? (in->sprint ? SprintSpeed : MoveSpeed) : 0.f;
    float inputMagnitude = in->analogMovement ? Vec2::Magnitude(in->move) : 1.f;

    float current = Vec3::Magnitude(Flat(cc->velocity()));
    float rate = Mathf::Clamp01(dt * SpeedChangeRate);
    // Starts from the speed the controller really had, so a walker held up by a wall has to
    // accelerate again. Within 0.1 of the target the speed snaps to it. From 2 toward 6 with a
    // frame time of 0.02 and a change rate of 10, the next speed is 2 + 4 * 0.2 = 2.8.
    if (current < targetSpeed - 0.1f || current > targetSpeed + 0.1f)
        speed = current + (targetSpeed * inputMagnitude - current) * rate;
    else
        speed = targetSpeed;
    animationBlend += (targetSpeed - animationBlend) * rate;

    if (moving) {
        float cameraYaw = 0;
        if (auto* cam = mainCameraTransform.Get()) cameraYaw = cam->eulerAngles().y;
        // The x component goes first so that pushing forward means the camera's own yaw; pushing
        // right with the camera at 30 gives 120.
        targetRotation = std::atan2(in->move.x, in->move.y) * Mathf::Rad2Deg + cameraYaw;
        float yaw = Mathf::SmoothDampAngle(transform().eulerAngles().y, targetRotation, rotationVelocity,
                                           RotationSmoothTime, Mathf::Infinity, dt);
        transform().SetRotation(Quat::Euler(0, yaw, 0));
    }
    // Uses the wanted heading, not the smoothed yaw of the body. It keeps its last value without
    // input, so the walker slows down along the way it was going.
    Vector3 direction = Quat::Euler(0, targetRotation, 0) * Vec3::forward;
    cc->Move(Vec3::Normalized(direction) * (speed * dt) + Vector3(0, verticalVelocity, 0) * dt);
    SetAnimatorMotion(animationBlend, inputMagnitude);
}

void TPSController::ForceActiveRagdoll() {
    RagdollController* ragdoll = ragdollController.Get();
    if (!ragdoll) {
        // The walker goes live a frame before the play mode hands it its ragdoll: keep walking.
        if (!warnedNoRagdoll_) LogWarning("TPSController: no ground under \"" + sceneObject().name +
                                          "\" and no ragdoll yet; the fall waits for one");
        warnedNoRagdoll_ = true;
        return;
    }
    // Activation clears the velocities of the bodies, so it has to come before the walker's
    // velocity is handed to them below.
    ragdoll->SetActive(true);
    Vector3 velocity(0.f);
    if (auto* cc = controller.Get()) {
        velocity = cc->velocity();
        cc->SetEnabled(false);
    }
    SetEnabled(false);
    for (auto& muscle : ragdoll->muscles)
        if (auto* body = muscle.rigidbody.Get()) body->SetVelocity(velocity);
    if (auto* a = animator.Get()) a->SetBool(animIDFall, true);
}

// Sets the blend along with the speed so the animation does not have to catch up from an older
// value.
void TPSController::SetSpeed(float value) {
    speed = value;
    animationBlend = value;
}

// Adds points ahead of the last so the walker arrives along targetDirection, which should have
// unit length. From the origin to the single point (0, 0, 10) with direction (0, 0, 1), the path
// has z values 0, 7.5, 8.5 and 10. The point 2.5 short of the end is left out when the final leg
// is no longer than that.
std::vector<FollowPath> TPSController::BuildFollowPath(Vector3 start, const std::vector<Vector3>& points,
                                                       Vector3 targetDirection) {
    std::vector<Vector3> list{start};
    if (points.empty()) return {};
    list.insert(list.end(), points.begin(), points.end() - 1);
    Vector3 last = points.back();
    Vector3 before = points.size() > 1 ? points[points.size() - 2] : start;
    if (Vec3::Distance(before, last) > 2.5f) list.push_back(last + Vec3::Normalized(before - last) * 2.5f);
    list.push_back(last - targetDirection * 1.5f);
    list.push_back(last);

    std::vector<FollowPath> records(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        records[i].position = list[i];
        if (i + 1 < list.size()) {
            records[i].forward = Vec3::Normalized(list[i + 1] - list[i]);
            records[i].distanceForward = Vec3::Distance(list[i + 1], list[i]);
        } else {
            // The list has at least three points here, so the last one has a predecessor, and the
            // leg between them gives the final heading.
            records[i].forward = Vec3::Normalized(list[i] - list[i - 1]);
        }
    }
    return records;
}

void TPSController::MovePath(std::vector<Vector3> points, Vector3 targetDirection,
                             std::function<void()> OnReachedTarget) {
    StartRoutine(MovePathCoroutine(std::move(points), targetDirection, std::move(OnReachedTarget)));
}

// Points and callback are taken by value because the coroutine lives on over many frames after its
// caller has returned.
Routine TPSController::MovePathCoroutine(std::vector<Vector3> points, Vector3 targetDirection,
                                         std::function<void()> OnReachedTarget) {
    if (points.empty()) {
        LogWarning("TPSController: a path walk needs at least its stand point");
        co_return;
    }
    Transform& self = transform();
    std::vector<FollowPath> path = BuildFollowPath(self.position(), points, targetDirection);
    const FollowPath& last = path.back();
    size_t index = 0;
    float carrotDistance = 1.5f, walkSpeed = 0, yawVelocity = 0;
    const float maxSpeed = 4;
    bool reached = false, slowing = false;
    isFollowingPath = true;

    while (!slowing) {
        float dt = Time::deltaTime();
        walkSpeed = std::min(maxSpeed, walkSpeed + 6 * dt);
        Vector3 position = self.position();
        const FollowPath& record = path[index];
        Vector3 carrot = record.position + record.forward * carrotDistance;
        // Is 1 up to a distance of 1.5, 0 from 2.25 on and linear between, for example 0.5 at
        // 1.875.
        float closeness = Mathf::Clamp01((Vec3::Distance(carrot, position) - 2.25f) / (1.5f - 2.25f));
        // The carrot runs ahead only while the walker keeps up with it.
        if (!reached) carrotDistance += dt * closeness * walkSpeed * 2;
        if (carrotDistance > record.distanceForward) {
            if (index + 1 < path.size()) {
                // Carries the surplus into the next leg: 7.7 along a leg of 7.5 becomes 0.2 on the
                // following one.
                carrotDistance -= record.distanceForward;
                ++index;
            } else {
                reached = true;
                // The carrot no longer advances once the last record is passed; the walker closes
                // in on it and the braking phase below takes over.
                if (Vec3::Distance(carrot, position) < 1.25f) slowing = true;
            }
        }
        // The smoothing time falls from 0.3 at rest to 0.1 at full speed, so a faster walker turns
        // more sharply and does not swing wide.
        float smooth = 0.3f - 0.2f * Mathf::Clamp01(walkSpeed / maxSpeed);
        float yaw = Mathf::SmoothDampAngle(self.eulerAngles().y, YawOf(carrot - position), yawVelocity, smooth,
                                           Mathf::Infinity, dt);
        self.SetRotation(Quat::Euler(0, yaw, 0));
        self.SetPosition(position + self.forward() * (walkSpeed * dt));
        SetAnimatorMotion(walkSpeed, 1);
        co_await NextFrame();
    }

    // Braking begins with the velocity the walker already has, so the change from steering to
    // damping causes no jolt.
    Vector3 velocity = self.forward() * walkSpeed;
    float targetYaw = YawOf(last.forward);
    while (walkSpeed > 0.1f) {
        float dt = Time::deltaTime();
        // A paused frame moves nothing and must not be read as a stop.
        if (dt > 0) {
            float yaw = Mathf::SmoothDampAngle(self.eulerAngles().y, targetYaw, yawVelocity, 0.2f, Mathf::Infinity, dt);
            self.SetRotation(Quat::Euler(0, yaw, 0));
            Vector3 before = self.position();
            Vector3 after = Vec3::SmoothDamp(before, last.position, velocity, 0.125f, maxSpeed, dt);
            self.SetPosition(after);
            // Measured from the distance really covered, because this value both ends the loop and
            // drives the animation.
            walkSpeed = Vec3::Distance(after, before) / dt;
            SetAnimatorMotion(walkSpeed, 1);
        }
        co_await NextFrame();
    }

    // The loop stops when the walker is slow, not when it is exactly there, so the final pose is
    // set outright.
    self.SetRotation(Quat::LookRotation(last.forward, Vec3::up));
    self.SetPosition(last.position);
    // Cleared before the callback, so that a new walk started from it does not have its flag wiped
    // afterwards.
    isFollowingPath = false;
    if (OnReachedTarget) OnReachedTarget();
}
