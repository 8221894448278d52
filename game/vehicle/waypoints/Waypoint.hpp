#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/LayerMask.hpp"
#include "engine/math/Types.hpp"
#include "game/foundation/config/GameLayers.hpp"

namespace eng {
class Collider;
}

// A hand-placed marker of a waypoint path.
class Waypoint : public eng::Behaviour {
public:
    eng::LayerMask trackLayerMask{GameLayers::Bit(GameLayers::Track)};
    eng::Vector3 addRotation{0.f};  // degrees

    // The "Track" collider 100 m below the marker along its own down, or null.
    eng::Collider* GetColliderTrack() const;
    void AddRotaion();
};
