#pragma once
#include <memory>
#include <string>

namespace eng {

// How two materials' values meet in a contact. When the two sides differ, the mode later in
// this list wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface of a collider, shared between colliders. Read at every contact, so changes apply at once.
class PhysicMaterial {
public:
    explicit PhysicMaterial(std::string materialName = "Default");
    PhysicMaterial(const PhysicMaterial& other);
    PhysicMaterial& operator=(const PhysicMaterial& other);

    std::string name;
    float staticFriction = 0.6f;   // holds a body at rest
    float dynamicFriction = 0.6f;  // slows a sliding body
    float bounciness = 0.f;        // 0 no bounce, 1 keeps the approach speed
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // Stable for the material's life and unique among materials; a copy gets its own.
    int GetInstanceID() const { return instanceId_; }

    static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);

private:
    int instanceId_;
};

using PhysicMaterialRef = std::shared_ptr<PhysicMaterial>;

}  // namespace eng
