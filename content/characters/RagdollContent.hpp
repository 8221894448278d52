#pragma once
#include <string>

#include "engine/core/SceneObject.hpp"

class RagdollController;

namespace content {

// Builds the ragdoll template `name` fitted to the humanoid skeleton under `character` (in its
// T-pose): eleven muscles (hips, spine, head, upper and lower arms and legs) with capsule and box
// colliders tagged "Muscle", joints limited like a human body, and the fall behaviour with its
// impact and cry sounds.
RagdollController* BuildRagdollTemplate(const std::string& name, eng::SceneObject& character);

// The character's ragdoll, made from its template and bound to its model the way the play modes do
// it: call while the model's skeleton is still in its T-pose (before its first animated frame).
// Left inactive; null (with a log line) when the character has no template.
RagdollController* SpawnRagdoll(eng::SceneObject& character);

}  // namespace content
