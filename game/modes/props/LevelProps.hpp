#pragma once
// Small self-contained props of the level templates: obstacles that shatter, debris that goes,
// turbines and rotating decorations, bodies held asleep while a level settles.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class AudioSource;
class Rigidbody;
class SceneObject;
}  // namespace eng

// Swaps itself for its broken pieces when a car hits it faster than the threshold (m/s).
class BreakableObstacle : public eng::Behaviour {
public:
    float relativeSpeedThreshold = 25;
    eng::Ref<eng::SceneObject> pieceContainer;
    eng::Ref<eng::AudioSource> sfx;

    void OnCollisionEnter(const eng::Collision& collision) override;
};

// Destroys its targets `duration` seconds after it starts.
class DestroyMultiObjectDelayed : public eng::Behaviour {
public:
    float duration = 1;
    std::vector<eng::Ref<eng::SceneObject>> targets;

    void Start() override;
    // Fills targets with the object of every mesh renderer below this one.
    void AutoAssignChildTarget();
};

// Turns its blade body about the turbine's forward each physics step, from a random start angle.
class WindTurbine : public eng::Behaviour {
public:
    float speed = 90;  // degrees per second
    float startAngle = 0;
    eng::Ref<eng::Rigidbody> bladeRigidbody;
    eng::Quaternion stepRotation{1.f, 0.f, 0.f, 0.f};

    void Awake() override;
    void FixedUpdate() override;
};

// Holds the body on its object asleep for sleepFrame + 1 physics steps, then leaves it to physics.
class ForceRigidbodySleep : public eng::Behaviour {
public:
    int sleepFrame = 20;

    void Start() override;
    void FixedUpdate() override;

private:
    eng::Ref<eng::Rigidbody> body_;
    int countdown_ = -1;
};

// Turns its object about its own axes, degrees per second.
class KunaiRotation : public eng::Behaviour {
public:
    float xSpeed = 0, ySpeed = 0, zSpeed = 0;
    void Update() override;
};

enum class RotateSpace { Self, World };

class TransformRotate : public eng::Behaviour {
public:
    eng::Vector3 speed{0.f};  // degrees per second
    RotateSpace space = RotateSpace::Self;
    void Update() override;
};
