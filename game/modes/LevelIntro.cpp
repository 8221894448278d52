/*
 * Runs the opening camera move as two routines: PlayRoutine goes through the camera points and
 * calls Zoom, which starts ZoomRoutine for the fade, the last move and the completion callback.
 * Skip leads into the same Zoom, and zoomStarted_ keeps it from starting twice. Play must come
 * first, because it stores the final pose and the callback that ZoomRoutine reads.
 */
#include "game/modes/LevelIntro.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/tween/Tween.hpp"
#include "game/modes/LevelIntroCameraPoint.hpp"
#include "game/modes/TrackIntroUIController.hpp"
#include "game/modes/TrackTransitionUIController.hpp"

void LevelIntro::Play(const eng::Vector3& position, const eng::Quaternion& rotation, std::function<void()> onComplete) {
    finalPosition = position;
    finalRotation = rotation;
    OnComplete = std::move(onComplete);
    zoomStarted_ = false;
    if (coroutine) StopRoutine(coroutine);
    coroutine = StartRoutine(PlayRoutine());
}

void LevelIntro::Skip() {
    if (zoomStarted_) return;  // a second press, or one after the fly-through ended
    if (coroutine) StopRoutine(coroutine);
    // Stopping the routine doesn't stop the tweens it started; left alive they would pull the
    // camera against the zoom.
    if (auto* camera = target.Get()) eng::Tween::Kill(*camera);
    Zoom();
}

void LevelIntro::Zoom() {
    zoomStarted_ = true;
    coroutine = StartRoutine(ZoomRoutine());
}

void LevelIntro::FixZoomPosition(const eng::Transform& anchor) {
    const int count = transform().childCount();
    if (count == 0) {
        eng::LogWarning("LevelIntro " + sceneObject().name + ": no zoom point to place");
        return;
    }
    transform().GetChild(count - 1)->SetPositionAndRotation(
        anchor.position() + eng::Vec3::up * 5.f, eng::Quat::AngleAxis(180, eng::Vec3::up) * anchor.rotation());
}

eng::Routine LevelIntro::PlayRoutine() {
    if (auto* ui = introUI.Get()) {
        ui->Show();
        // The UI may keep this callback longer than the intro lives, so it holds a Ref and checks
        // it.
        eng::Ref<LevelIntro> self(this);
        ui->OnSkip = [self] {
            if (auto* intro = self.Get()) intro->Skip();
        };
    }
    eng::Transform* camera = target.Get();
    const int count = transform().childCount();
    // With 5 children, points 1, 2 and 3 play; with two or fewer the loop is empty and the zoom
    // follows at once.
    for (int i = 1; i <= count - 2; ++i) {
        auto* point = transform().GetChild(i)->sceneObject().GetComponent<LevelIntroCameraPoint>();
        if (!point || !camera) continue;
        point->PlayAnimation(*camera);
        eng::Ref<LevelIntroCameraPoint> ref(point);
        // A point destroyed during its move counts as finished, otherwise the routine would wait
        // forever.
        co_await eng::WaitUntil([ref] { return !ref.Get() || ref->isCompleted; });
        co_await eng::WaitSeconds(ref.Get() ? ref->endDelayTime : 0.f);
    }
    Zoom();
}

eng::Routine LevelIntro::ZoomRoutine() {
    if (auto* ui = introUI.Get()) ui->Hide();
    // Without a fade the screen counts as dark at once and clear at once.
    eng::Ref<TrackTransitionUIController> fade = transitionUI;
    if (auto* f = fade.Get()) {
        f->SetDurations(0.3f, 0.3f, 0.1f);
        f->PlayFade();
    }
    co_await eng::WaitUntil([fade] { return !fade.Get() || fade->fadeInCompleted; });
    const int count = transform().childCount();
    LevelIntroCameraZoomPoint* zoom =
        count > 0 ? transform().GetChild(count - 1)->sceneObject().GetComponent<LevelIntroCameraZoomPoint>() : nullptr;
    eng::Ref<LevelIntroCameraZoomPoint> zoomRef(zoom);
    // Decided once, so a missing point or camera skips both the move and its wait but still
    // reaches OnComplete.
    const bool zoomed = zoom && target.Get();
    if (zoomed) zoom->PlayAnimation(*target.Get(), finalPosition, finalRotation);
    else eng::LogWarning("LevelIntro " + sceneObject().name + ": no zoom point or camera, the intro ends at once");
    co_await eng::WaitUntil([fade] { return !fade.Get() || fade->fadeOutCompleted; });
    if (zoomed) co_await eng::WaitUntil([zoomRef] { return !zoomRef.Get() || zoomRef->isCompleted; });
    if (auto* camera = target.Get()) {
        camera->SetPositionAndRotation(eng::Vec3::zero, eng::Quat::identity);
        // Overrides the world position just set: the camera ends on its parent's origin, with no
        // world rotation.
        camera->SetLocalPosition(eng::Vec3::zero);
    }
    if (auto fn = OnComplete.Take()) fn();
}
