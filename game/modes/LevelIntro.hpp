#pragma once
#include <functional>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Transform;
}
class TrackIntroUIController;
class TrackTransitionUIController;

// The level's fly-through: child 0 is not played, children 1 .. count-2 are camera points played in
// order, the last child is the zoom point; a fade, then the zoom to the final pose, then OnComplete.
class LevelIntro : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> target;  // the camera
    eng::Ref<TrackIntroUIController> introUI;
    eng::Ref<TrackTransitionUIController> transitionUI;
    eng::RoutineHandle coroutine;
    eng::Vector3 finalPosition{0.f};
    eng::Quaternion finalRotation{1.f, 0.f, 0.f, 0.f};
    eng::Callback<> OnComplete;

    void Play(const eng::Vector3& finalPosition, const eng::Quaternion& finalRotation, std::function<void()> onComplete);
    // Stops the fly-through where it is and goes on with the fade and zoom.
    void Skip();
    // The zoom point above the anchor, turned to look back over the start.
    void FixZoomPosition(const eng::Transform& anchor);
    void Zoom();

private:
    eng::Routine PlayRoutine();
    eng::Routine ZoomRoutine();
    bool zoomStarted_ = false;
};
