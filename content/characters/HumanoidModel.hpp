#pragma once
#include <string>

#include "engine/anim/HumanBodyBones.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Color.hpp"

namespace content {

enum class Headwear { None, Hair, Cap, WideHat, Mask };

// How one character looks: colours of its parts and what it wears on its head.
struct HumanoidLook {
    eng::Color skin, shirt, trousers, shoes, hair;
    eng::Color eyes = eng::Color(0.08f, 0.08f, 0.1f, 1);
    Headwear headwear = Headwear::Hair;
    bool bigEyes = false;  // mask eye patches
    float scale = 1;
};

// Path of each humanoid bone below the character root, as the clips address them.
const std::string& HumanBonePath(eng::HumanBodyBones bone);

// Builds a skinned low-poly humanoid under `root` (feet at the root, facing +z, in T-pose): the
// bone hierarchy, a "Body" child with the skinned mesh, and an animator whose humanoid bones are
// mapped. Returns the skinned renderer's object.
eng::SceneObject* BuildHumanoid(eng::SceneObject& root, const HumanoidLook& look);

}  // namespace content
