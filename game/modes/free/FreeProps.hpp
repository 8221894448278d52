#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Types.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

namespace eng {
class AudioClip;
class AudioSource;
class Mesh;
class MeshCollider;
class MeshFilter;
class Rigidbody;
class Text;
class Transform;
}  // namespace eng

// A scoring obstacle: its mesh dents where a vehicle touches it, and the first touch of one with breaking
// sounds, by the player's truck, raises the obstacle-hit event. The dents gather in one working mesh.
class DeformMeshController : public eng::Behaviour {
public:
    float deformationAmount = 0.5f;
    float deformationRadius = 1;
    std::vector<eng::AudioClip*> BreakingSounds;
    eng::Ref<eng::MeshFilter> meshFilter;
    std::shared_ptr<eng::Mesh> originalMesh;
    std::vector<eng::Vector3> originalVertices;  // the working vertices, changed by every dent
    eng::Ref<eng::MeshCollider> meshCollider;
    eng::Ref<eng::AudioSource> BreakAudio;
    bool isBrake = false;

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    // Dents the working vertices around world points.
    void Dent(const std::vector<eng::Vector3>& points);

private:
    std::shared_ptr<eng::Mesh> working_;
};

// Swaps its prop for a broken version when a truck's bumper ("collider") hits it.
class Destructible : public eng::Behaviour {
public:
    eng::Ref<eng::SceneObject> DestroyedPrefab;
    float InstatiateOffsetY = 0.8f;
    float massOfOject = 10;
    float upwardForce = 1000;
    eng::Ref<eng::SceneObject> desprefab;
    eng::Ref<eng::Rigidbody> rigidbodyObject;
    eng::Vector3 prefabeuler{0.f};

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
};

// Goes away 5 s after it appears.
class Projectile : public eng::Behaviour {
public:
    float timer = 5;
    void Update() override;
};

// The target-score banner shown before the countdown: pops up, holds, flies to its corner and hides.
class MissionUIController : public BaseUIController {
public:
    eng::Ref<eng::Text> scoreTargetText;
    eng::Ref<eng::Transform> targetTrans;
    eng::Ref<eng::Transform> originalPos;
    float tweenDuration = 0.5f;
    float showDuration = 2;

    void SetScoreTarget(float score);
    void Show() override;

private:
    eng::Routine ShowRoutine();
};
