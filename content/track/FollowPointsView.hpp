#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/vehicle/FollowPoint.hpp"

namespace content {

// Draws a track's follow points as a thin line over the road while the debug panel's
// "Follow points" box is ticked.
class FollowPointsView : public eng::Behaviour {
public:
    std::vector<FollowPoint> points;
    bool shown = false;

    void SetShown(bool value);
    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeLine();
    eng::Ref<eng::SceneObject> line_;
    int token_ = 0;
};

}  // namespace content
