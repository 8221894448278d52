/*
 * Measures the truck's axes against gravity and the world axes, so that the modules that right a
 * truck share the same tilt, lean signs and torque sizes.
 */
#include "game/vehicle/truck/TruckLean.hpp"

#include "engine/core/Transform.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Physics.hpp"

TruckLean TruckLean::Of(const eng::Transform& truck, const eng::AnimationCurve& forceTorque) {
    TruckLean l;
    l.up = truck.up();
    l.forward = truck.forward();
    l.right = truck.right();
    const eng::Vector3 worldUp{0, 1, 0};
    eng::Vector3 g = eng::Physics::gravity();
    // Without gravity there is no direction to oppose, so world up stands in.
    eng::Vector3 against = eng::Vec3::SqrMagnitude(g) > 1e-12f ? -eng::Vec3::Normalized(g) : worldUp;
    l.tilt = eng::Vec3::Angle(l.up, against);
    l.leansRight = eng::Vec3::SignedAngle(l.up, worldUp, l.forward) > 0;
    l.leansUp = eng::Vec3::SignedAngle(l.up, worldUp, l.right) > 0;
    // With the default curve, a truck on its side at 90 degrees gets 20000 * (3 * 0.75^2 - 2 *
    // 0.75^3) = 16875.
    l.t1 = forceTorque.Evaluate(eng::Vec3::Angle(l.up, worldUp));
    l.t2 = forceTorque.Evaluate(eng::Vec3::Angle(l.up, eng::Vector3(0, 0, 1)));
    return l;
}

eng::AnimationCurve TruckLean::DefaultForceTorque() {
    return eng::AnimationCurve{eng::Keyframe{0, 0, 0, 0}, eng::Keyframe{120, 20000, 0, 0}};
}
