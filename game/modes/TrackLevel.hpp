#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "game/vehicle/FollowPoint.hpp"

// Minimal declaration of a Track or Ramp level template until the play modes bring it.
class TrackLevel : public eng::Behaviour {
public:
    std::vector<FollowPoint> followPoints;  // the baked path of the level
};
