#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "game/vehicle/FollowPoint.hpp"

namespace eng {
class Transform;
}

// A place and heading in the level: a car slot or where a character waits.
struct SpawnPosition {
    eng::Vector3 position{0.f};
    eng::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
};

// A built Track or Ramp level: its path, where cars and characters start, its finish.
class TrackLevel : public eng::Behaviour {
public:
    std::vector<FollowPoint> followPoints;  // the baked path of the level
    std::vector<SpawnPosition> carSlots;    // slot i holds car i
    std::vector<SpawnPosition> characterSpots;
    eng::Ref<eng::Transform> finish;        // the finish volume
};
