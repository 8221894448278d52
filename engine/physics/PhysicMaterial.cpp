/*
 * Blends two surfaces' values into the one a contact uses, and gives out material ids.
 * Construction and copying both draw a fresh id, while assignment takes over the other surface's
 * values and keeps its own id.
 */
#include "engine/physics/PhysicMaterial.hpp"

#include <algorithm>
#include <atomic>

namespace eng {
namespace {
int NextMaterialId() {
    // Negative, like other asset ids, so they never meet a scene object's id.
    static std::atomic<int> next{-1000};
    // The first material gets -1000, the next -1001. The counter is atomic, so materials created
    // on different threads still get different ids.
    return next--;
}
}  // namespace

PhysicMaterial::PhysicMaterial(std::string materialName) : name(std::move(materialName)), instanceId_(NextMaterialId()) {}

PhysicMaterial::PhysicMaterial(const PhysicMaterial& other)
    : name(other.name),
      staticFriction(other.staticFriction),
      dynamicFriction(other.dynamicFriction),
      bounciness(other.bounciness),
      frictionCombine(other.frictionCombine),
      bounceCombine(other.bounceCombine),
      instanceId_(NextMaterialId()) {}

PhysicMaterial& PhysicMaterial::operator=(const PhysicMaterial& other) {
    name = other.name;
    staticFriction = other.staticFriction;
    dynamicFriction = other.dynamicFriction;
    bounciness = other.bounciness;
    frictionCombine = other.frictionCombine;
    bounceCombine = other.bounceCombine;
    return *this;
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    // The enum's declaration order is the priority, so reordering it changes contacts. With 0.2
    // under Average against 0.8 under Maximum, Maximum wins and gives 0.8.
    switch (std::max(ma, mb)) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace eng
