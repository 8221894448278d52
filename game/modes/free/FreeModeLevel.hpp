#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace eng {
class Light;
class Material;
}  // namespace eng
class LevelIntro;

// An arena of the Free mode: its time limit and target, the player's start and the bots' spawn points.
class FreeModeLevel : public eng::Behaviour {
public:
    eng::Ref<eng::Light> directionLight;
    eng::Ref<LevelIntro> levelIntro;
    float targetScore = 6000;
    float totalTime = 60;
    eng::Ref<eng::Transform> startCarPosition;
    std::vector<eng::Ref<eng::Transform>> botTransform;
    std::shared_ptr<eng::Material> skyboxMaterial;
    int botNumb = 5;
};

// Marks the root of an arena's geometry.
class FreeStyleLevel : public eng::Behaviour {};
