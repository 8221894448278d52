/*
 * Combines the enabled canvas groups on an object and its ancestors into one alpha or one yes or
 * no. The three queries start from a neutral value, which is the answer when no group applies, and
 * fold in each group that ForEachGroup hands them.
 */
#include "engine/ui/CanvasGroup.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"

namespace eng {
namespace {
// Walks the groups that apply to `object`, nearest first, until fn returns false or a group ignores
// its parents.
template <class Fn>
void ForEachGroup(const SceneObject& object, Fn fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->sceneObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25.
        a *= std::clamp(g.alpha, 0.f, 1.f);
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool ok = true;
    // The assignment's value is also the return value, so the first group that says no ends the
    // walk.
    ForEachGroup(object, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace eng
