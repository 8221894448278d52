#pragma once
#include <functional>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/LayerMask.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/CharacterController.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSInput.hpp"

// One point of a path walk.
struct FollowPath {
    eng::Vector3 position{0.f};
    eng::Vector3 forward{0.f};  // unit, toward the next point
    float distanceForward = 0;  // to the next point; 0 on the last one
};

// The walking character: joystick movement relative to the camera, the run toggle, the ground
// check that throws it into the ragdoll off an edge, and the scripted walk to a car door.
class TPSController : public eng::Behaviour {
public:
    int index = 0;
    eng::Ref<eng::Animator> animator;
    float MoveSpeed = 3;
    float SprintSpeed = 5.335f;
    float RotationSmoothTime = 0.12f;
    float SpeedChangeRate = 10;
    float Gravity = 2;
    bool Grounded = true;
    float GroundedOffset = -0.14f;
    float GroundedRadius = 0.28f;
    eng::LayerMask GroundLayers{0};
    float speed = 0;
    float animationBlend = 0;
    float targetRotation = 0;
    float rotationVelocity = 0;
    float verticalVelocity = 0;
    eng::Ref<eng::CharacterController> controller;
    eng::Ref<eng::Transform> mainCameraTransform;
    eng::Ref<TPSInput> input;
    static inline const int animIDSpeed = eng::Animator::StringToHash("Speed");
    static inline const int animIDGrounded = eng::Animator::StringToHash("Grounded");
    static inline const int animIDMotionSpeed = eng::Animator::StringToHash("MotionSpeed");
    static inline const int animIDFall = eng::Animator::StringToHash("Fall");
    bool isFollowingPath = false;
    eng::Ref<RagdollController> ragdollController;

    void Start() override;
    void Update() override;

    void Move();
    void MovePath(std::vector<eng::Vector3> points, eng::Vector3 targetDirection, std::function<void()> OnReachedTarget);
    eng::Routine MovePathCoroutine(std::vector<eng::Vector3> points, eng::Vector3 targetDirection,
                                   std::function<void()> OnReachedTarget);
    void ForceActiveRagdoll();
    void SetSpeed(float value);

    // The records a path walk from `start` follows: the given points, an approach point 2.5 short of
    // the last one when it is farther, the point 1.5 behind it against the target direction, and it.
    static std::vector<FollowPath> BuildFollowPath(eng::Vector3 start, const std::vector<eng::Vector3>& points,
                                                   eng::Vector3 targetDirection);

private:
    bool GroundedCheck();
    void SetAnimatorMotion(float motion, float magnitude);
    bool warnedNoRagdoll_ = false;
};
