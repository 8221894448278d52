#pragma once
#include <array>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "game/foundation/events/SingletonFixture.hpp"

namespace eng {
class Collider;
class Object;
class SceneObject;
class Transform;
}  // namespace eng
class KVD_CarController;
class KVD_WheelCollider;
class WheelVisual;

// Turns a freshly instantiated car template into a car standing still on the level: wheel models
// from the saved customisation, the body lifted by the chosen suspension, physics held until a
// driver or the AI releases it, and the car set down on a ground collider.
class KVD_CarBuilder : public SingletonFixture<KVD_CarBuilder> {
public:
    static constexpr const char* defaultWheelId = "Wheel_01";

    eng::Ref<eng::Object> carSurfaceMaterial;  // not read
    eng::Ref<eng::Object> skidMaterial;        // given to every built car
    bool rendererTireShadow = false;           // not read
    bool activeTireCaliper = false;            // not read
    eng::Ref<KVD_CarController> KVD_Controller;  // the car being built

    // Wheels, lift and hold; the car keeps its pose.
    void Build(KVD_CarController& car);
    // The above, then set down on `ground` facing `forward` (ray of 100 m).
    static void Build(KVD_CarController& car, eng::Collider* ground, eng::Vector3 forward);

    // A copy of the wheel template in each of the four slots (FL, FR, RL, RR), bound to the car's
    // wheels; every call halves the wheels' suspension distance again. Null entries where a slot is
    // missing.
    static std::array<eng::Transform*, 4> BuildWheels(const WheelVisual& wheel, KVD_CarController& car,
                                                      const std::vector<eng::Ref<eng::SceneObject>>& wheelPositions);

    // Stands the car on `collider` below it: up along the hit normal, facing `targetForward`, pitched
    // to the wheel base, the front wheel's centre one radius above the ground plane. No hit: no change.
    static void AlignCarRotation(KVD_WheelCollider* frontWheel, KVD_WheelCollider* rearWheel,
                                 eng::Transform& carTransform, eng::Collider* collider, eng::Vector3 targetForward,
                                 float raycastDistance);
};
