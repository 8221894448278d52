#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

namespace eng {
class Transform;
}

// One camera move of the level intro: from this point's pose to its first child's.
class LevelIntroCameraPoint : public eng::Behaviour {
public:
    eng::Ease easePosition = eng::Ease::InOutCubic;
    eng::Ease easeRotation = eng::Ease::InOutCubic;
    float translateDuration = 4;
    float rotateDuration = 4;
    float endDelayTime = 0.5f;
    bool isCompleted = false;

    void PlayAnimation(eng::Transform& camera);
};

// The intro's last move: from this point's pose to the pose the manager asks for.
class LevelIntroCameraZoomPoint : public eng::Behaviour {
public:
    eng::Ease easePosition = eng::Ease::InOutCubic;
    eng::Ease easeRotation = eng::Ease::InOutCubic;
    float translateDuration = 4;
    float rotateDuration = 4;
    bool isCompleted = false;

    void PlayAnimation(eng::Transform& camera, const eng::Vector3& targetPosition,
                       const eng::Quaternion& targetRotation);
};

namespace levelintro {
// Jumps the camera to `from`, tweens it to `to`; `done` runs when the longer tween completes (the
// rotation's when both are as long).
void Move(eng::Transform& camera, const eng::Vector3& fromPosition, const eng::Quaternion& fromRotation,
          const eng::Vector3& toPosition, const eng::Quaternion& toRotation, float translateDuration,
          eng::Ease easePosition, float rotateDuration, eng::Ease easeRotation, std::function<void()> done);
}  // namespace levelintro
