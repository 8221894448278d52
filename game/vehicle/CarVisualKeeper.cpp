/*
 * Applies one physics material to the car's colliders and finds a wheel's renderers by their place
 * in the slot's child hierarchy, not by name.
 */
#include "game/vehicle/CarVisualKeeper.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Renderer.hpp"

void CarVisualKeeper::SetColliderMaterial(const eng::PhysicMaterialRef& material) {
    for (auto& c : meshColliders)
        if (auto* collider = c.Get()) collider->SetSharedMaterial(material);
}

void CarVisualKeeper::GetWheelRenderer(int index, eng::MeshRenderer*& rim, eng::MeshRenderer*& tire,
                                       eng::MeshRenderer*& disc) const {
    // Nulled before the checks, so a bad index or an empty slot leaves the caller with nulls
    // instead of old pointers.
    rim = tire = disc = nullptr;
    if (index < 0 || index >= static_cast<int>(wheelPositions.size()) || !wheelPositions[size_t(index)]) return;
    eng::Transform& slot = wheelPositions[size_t(index)]->transform();
    auto renderer = [](eng::Transform* t) { return t ? t->sceneObject().GetComponent<eng::MeshRenderer>() : nullptr; };
    eng::Transform* rimT = slot.childCount() > 0 ? slot.GetChild(0) : nullptr;
    rim = renderer(rimT);
    tire = renderer(slot.childCount() > 1 ? slot.GetChild(1) : nullptr);
    disc = renderer(rimT && rimT->childCount() > 0 ? rimT->GetChild(0) : nullptr);
}
