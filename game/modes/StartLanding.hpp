#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {
class Collider;
}
class SpawnPosition;
class LevelIntro;

// The start of a level: the start platform's collider, where everyone stands, and the intro.
class StartLanding : public eng::Behaviour {
public:
    eng::Ref<SpawnPosition> spawnPositions;
    eng::Ref<LevelIntro> levelIntro;     // the intro played at load
    eng::Ref<eng::Collider> mainCollider;  // ground for the cars' start poses and the landing-height ray
};
