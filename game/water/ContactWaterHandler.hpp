#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

class KVD_CarController;
class TPSConfig;

// Floats one body that fell into the sea: each physics step it damps the body by how deep it is
// and pushes it up at its float points with a slowly varying force.
class ContactWaterHandler : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> floatPoints;  // children: the float points in the body's space
    float maxDepthFloat = 4.7f;
    float drag = 6;
    float angularDrag = 0.5f;
    float floatingPower = 650;
    float floatingNoiseScale = 300;
    eng::Ref<eng::Rigidbody> floatRigidbody;
    eng::Ref<eng::Collider> floatCollider;
    float waterHeight = 0;
    bool isTriggerSurface = false;
    std::vector<eng::Vector3> floatLocalPositions;

    void Awake() override;
    void FixedUpdate() override;
    virtual void OnEnter() {}
    virtual void OnExit() {}

    // Positive below the surface.
    float GetDepth() const;
    void ApplyDragForce(eng::Rigidbody& body, float dt) const;
    void ApplyFloatingForce(eng::Rigidbody& body) const;
};

// A car in the water: its engine dies below killEngineDepth and the chase camera looks from below.
class CarContactWaterHandler : public ContactWaterHandler {
public:
    eng::Ref<KVD_CarController> carController;
    float killEngineDepth = 2;

    void FixedUpdate() override;
    void OnEnter() override;
    void OnExit() override;

private:
    std::vector<eng::SceneObject*> DepthObjects() const;
};

// A drowned character's ragdoll: every limb is damped, the hips float.
class CharacterContactWaterHandler : public ContactWaterHandler {
public:
    std::vector<eng::Ref<eng::Rigidbody>> allMuscleRigidbodies;
    eng::Ref<TPSConfig> tpsConfig;

    void FixedUpdate() override;
    void OnEnter() override;
    void OnExit() override;

private:
    std::vector<eng::SceneObject*> DepthObjects() const;
};
