#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicMaterial.hpp"

namespace eng {
class Collider;
class MeshRenderer;
class SceneObject;
}  // namespace eng

// Names a car template's visual parts and its four wheel slots (front-left, front-right, rear-left,
// rear-right), for the builder, the garage and the play modes.
class CarVisualKeeper : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Collider>> meshColliders;
    eng::Ref<eng::MeshRenderer> shadowRenderer;
    std::vector<eng::Ref<eng::MeshRenderer>> mainRenderers;
    std::vector<eng::Ref<eng::SceneObject>> wheelPositions;

    void SetColliderMaterial(const eng::PhysicMaterialRef& material);
    // rim: slot's child 0, tire: its child 1, disc: the rim's child 0; null where a part is missing.
    void GetWheelRenderer(int index, eng::MeshRenderer*& rim, eng::MeshRenderer*& tire, eng::MeshRenderer*& disc) const;
};
