/*
 * Drives each prop from its engine callbacks, with no state shared between the classes. Props with
 * a Rigidbody act on it in FixedUpdate, while the rotating decorations turn their transform in
 * Update, scaled by the frame time.
 */
#include "game/modes/props/LevelProps.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Renderer.hpp"

using namespace eng;

void BreakableObstacle::OnCollisionEnter(const Collision& collision) {
    const Collider* other = collision.collider.Get();
    if (!other || other->sceneObject().tag != "Vehicle") return;
    // A hit at exactly the threshold leaves the obstacle whole: with 25, a relative speed of 25
    // does nothing and 26 breaks it.
    if (glm::length(collision.relativeVelocity) <= relativeSpeedThreshold) return;
    sceneObject().SetActive(false);
    if (SceneObject* pieces = pieceContainer.Get()) pieces->SetActive(true);
    if (AudioSource* s = sfx.Get()) s->Play();
}

void DestroyMultiObjectDelayed::Start() {
    for (auto& t : targets)
        if (SceneObject* o = t.Get()) Destroy(o, duration);
}

void DestroyMultiObjectDelayed::AutoAssignChildTarget() {
    targets.clear();
    for (MeshRenderer* r : GetComponentsInChildren<MeshRenderer>(true)) targets.emplace_back(&r->sceneObject());
    Log("Complete assign targets");
}

void WindTurbine::Awake() {
    startAngle = Random::Range(0.f, 360.f);
    const Vector3 axis = transform().rotation() * Vec3::forward;
    if (Rigidbody* blade = bladeRigidbody.Get()) blade->SetRotation(Quat::AngleAxis(startAngle, axis) * blade->rotation());
    // Worked out once, so later changes to speed or to the turbine's own rotation have no effect.
    // At 90 degrees per second and a fixed step of 0.02 s, each step turns 1.8 degrees.
    stepRotation = Quat::AngleAxis(speed * Time::fixedDeltaTime(), axis);
}

void WindTurbine::FixedUpdate() {
    if (Rigidbody* blade = bladeRigidbody.Get()) blade->MoveRotation(stepRotation * blade->rotation());
}

void ForceRigidbodySleep::Start() {
    body_ = GetComponent<Rigidbody>();
    countdown_ = sleepFrame;
}

void ForceRigidbodySleep::FixedUpdate() {
    // The countdown stops at -1, and 0 still counts as a sleeping step: a sleepFrame of 2 sleeps
    // at 2, 1 and 0, three steps in all.
    if (countdown_ < 0) return;
    if (Rigidbody* b = body_.Get()) b->Sleep();
    --countdown_;
}

void KunaiRotation::Update() {
    const float dt = Time::deltaTime();
    transform().Rotate(Vector3(xSpeed, ySpeed, zSpeed) * dt);
}

void TransformRotate::Update() { transform().Rotate(speed * Time::deltaTime(), space == RotateSpace::World); }
