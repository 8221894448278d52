/*
 * Moves the intro camera along one leg: both point types pass their own pose as the start to
 * levelintro::Move, which runs a position tween and a rotation tween side by side. isCompleted is
 * the signal for whoever waits on the leg, cleared at the start and set by the callback.
 */
#include "game/modes/LevelIntroCameraPoint.hpp"

#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace levelintro {
void Move(eng::Transform& camera, const eng::Vector3& fromPosition, const eng::Quaternion& fromRotation,
          const eng::Vector3& toPosition, const eng::Quaternion& toRotation, float translateDuration,
          eng::Ease easePosition, float rotateDuration, eng::Ease easeRotation, std::function<void()> done) {
    camera.SetPositionAndRotation(fromPosition, fromRotation);
    // Durations of 5 and 4 put the callback on the move, 4 and 5 on the turn, so neither is cut
    // short.
    eng::Tween move = eng::Tween::Move(camera, toPosition, translateDuration).SetEase(easePosition);
    eng::Tween turn = eng::Tween::RotateTo(camera, toRotation, rotateDuration).SetEase(easeRotation);
    (translateDuration > rotateDuration ? move : turn).OnComplete(std::move(done));
}
}  // namespace levelintro

void LevelIntroCameraPoint::PlayAnimation(eng::Transform& camera) {
    isCompleted = false;
    eng::Transform* end = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    // Without a child there is no end pose; completing at once lets a waiting caller go on.
    if (!end) {
        isCompleted = true;
        return;
    }
    // The tween can outlive this point, so the callback checks a Ref instead of using this.
    eng::Ref<LevelIntroCameraPoint> self(this);
    levelintro::Move(camera, transform().position(), transform().rotation(), end->position(), end->rotation(),
                     translateDuration, easePosition, rotateDuration, easeRotation, [self] {
                         if (auto* p = self.Get()) p->isCompleted = true;
                     });
}

void LevelIntroCameraZoomPoint::PlayAnimation(eng::Transform& camera, const eng::Vector3& targetPosition,
                                              const eng::Quaternion& targetRotation) {
    // Cleared before the move, so a replay doesn't see the last run's result.
    isCompleted = false;
    eng::Ref<LevelIntroCameraZoomPoint> self(this);
    levelintro::Move(camera, transform().position(), transform().rotation(), targetPosition, targetRotation,
                     translateDuration, easePosition, rotateDuration, easeRotation, [self] {
                         if (auto* p = self.Get()) p->isCompleted = true;
                     });
}
