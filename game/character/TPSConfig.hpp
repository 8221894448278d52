/*
 * Holds data only: references that start empty until something assigns them, beside an index and
 * two collision sizes with defaults. Code that reads it must be ready for a null reference.
 */
#pragma once
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/character/RagdollController.hpp"

// What each selectable character model carries for the play modes.
class TPSConfig : public eng::Behaviour {
public:
    int index = 0;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> skinnedMeshRenderers;
    eng::Ref<RagdollController> ragdollPrefab;
    eng::Ref<eng::Animator> animator;
    float collisionHeight = 1.8f;
    float collisonRadius = 0.12f;
    eng::Ref<eng::Transform> cameraLookTarget;
    eng::Ref<eng::Transform> boneTransform;
};
