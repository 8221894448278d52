#pragma once
#include "engine/core/Behaviour.hpp"

namespace eng {

// Fades, locks or lets touches through a whole subtree. Groups multiply down the hierarchy until one
// that ignores its parents.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups above (and on) an object add up to.
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool BlocksRaycasts(const SceneObject& object);
};

}  // namespace eng
