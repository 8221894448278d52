/*
 * Implements the arena's props and its target banner. Collisions drive the obstacles: one kind
 * dents its own mesh copy and may report a hit, the other is replaced by a broken prefab and
 * destroyed. Projectiles expire on a timer, and the banner plays its tweens alongside a routine
 * whose waits must match their lengths.
 */
#include "game/modes/free/FreeProps.hpp"

#include <cmath>
#include <sstream>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsMesh.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/free/VehicleBotController.hpp"

void DeformMeshController::Start() {
    if (!meshFilter) meshFilter = GetComponent<eng::MeshFilter>();
    if (!meshCollider) meshCollider = GetComponent<eng::MeshCollider>();
    auto* filter = meshFilter.Get();
    // working_ stays null on this path, so Dent does nothing later, though collisions are still
    // handled.
    if (!filter || !filter->sharedMesh) {
        eng::LogWarning(sceneObject().name + ": an obstacle without a mesh does not dent");
        return;
    }
    originalMesh = filter->sharedMesh;
    // The filter gets its own copy, so dents do not spread to other objects that share the mesh.
    working_ = std::make_shared<eng::Mesh>(*originalMesh);
    filter->sharedMesh = working_;
    originalVertices = working_->vertices();
    if (auto* c = meshCollider.Get()) c->SetSharedMesh(eng::ToPhysicsMesh(*working_));
    if (!BreakingSounds.empty() && !BreakAudio) BreakAudio = sceneObject().AddComponent<eng::AudioSource>();
}

void DeformMeshController::Dent(const std::vector<eng::Vector3>& points) {
    if (!working_) return;
    eng::Transform& t = transform();
    for (const auto& p : points)
        for (auto& v : originalVertices) {
            // Distance is measured in world space, but the vertex sinks along the mesh's local y.
            // With radius 1 and amount 0.5, a vertex at the point sinks 0.5, one at distance 0.5
            // about 0.3, and one at distance 1 or more stays. Lowered vertices are the input for
            // the next point, so repeated hits go deeper.
            float d = eng::Vec3::Distance(p, t.TransformPoint(v));
            if (d < deformationRadius) v.y -= std::exp(-d / deformationRadius) * deformationAmount;
        }
    working_->SetVertices(originalVertices);
    working_->RecalculateNormals();
    // The collider holds its own physics mesh, which has to be rebuilt for contacts to follow the
    // new shape.
    if (auto* c = meshCollider.Get()) c->SetSharedMesh(eng::ToPhysicsMesh(*working_));
}

void DeformMeshController::OnCollisionEnter(const eng::Collision& collision) {
    auto* other = collision.sceneObject.Get();
    auto* touched = collision.collider.Get();
    auto tagged = [](eng::SceneObject* o) { return o && (o->CompareTag("Wheel") || o->CompareTag("Vehicle")); };
    // The tag may sit on the other object or on the collider that was touched; one of the two is
    // enough.
    if (!tagged(other) && !(touched && tagged(&touched->sceneObject()))) return;
    std::vector<eng::Vector3> points;
    for (const auto& c : collision.contacts) points.push_back(c.point);
    Dent(points);
    // Leaves before the event too, so an obstacle without sounds dents but never scores.
    if (BreakingSounds.empty()) return;
    if (auto* audio = BreakAudio.Get())
        audio->PlayOneShot(BreakingSounds[size_t(eng::Random::Range(0, int(BreakingSounds.size())))]);
    bool bot = other && other->GetComponent<VehicleBotController>();
    if (!isBrake && !bot) TrackLevelGlobalEvent::NotifyHitObstacles();
    // Set by a bot's touch as well, so an obstacle that a bot reached first raises no event for
    // the player afterwards.
    isBrake = true;
}

void Destructible::Start() {
    auto* body = GetComponent<eng::Rigidbody>();
    if (!body) body = sceneObject().AddComponent<eng::Rigidbody>();
    body->SetMass(massOfOject);
    rigidbodyObject = body;
    // The parent's rotation is remembered now and given to the broken version later.
    if (auto* parent = transform().parent()) prefabeuler = eng::Quat::EulerAngles(parent->rotation());
}

void Destructible::OnCollisionEnter(const eng::Collision& collision) {
    auto* touched = collision.collider.Get();
    if (!touched || !touched->sceneObject().CompareTag("collider")) return;
    auto* source = DestroyedPrefab.Get();
    eng::Transform* parent = transform().parent();
    if (source && parent) {
        // Only x and z come from the parent; the height is InstatiateOffsetY. A parent at (3, 2,
        // 7) gives (3, 0.8, 7) by default.
        eng::Vector3 at = parent->position();
        eng::SceneObject* broken =
            eng::Instantiate(*source, eng::Vector3(at.x, InstatiateOffsetY, at.z), eng::Quat::Euler(prefabeuler));
        broken->SetActive(true);
        desprefab = broken;
        for (auto* child : broken->transform().children())
            if (auto* body = child->sceneObject().GetComponent<eng::Rigidbody>()) {
                body->AddForce(eng::Vector3(0, 1, 0) * upwardForce * eng::Time::deltaTime());
                // Only the first child that has a body is pushed upwards.
                break;
            }
    }
    // The prop goes even when there is no prefab or parent and nothing replaces it.
    eng::Destroy(&sceneObject());
}

void Projectile::Update() {
    timer -= eng::Time::deltaTime();
    if (timer <= 0) eng::Destroy(&sceneObject());
}

void MissionUIController::SetScoreTarget(float score) {
    std::ostringstream s;
    // Stream output drops trailing zeros: 6000 is written as "6000", not "6000.000000".
    s << score;
    if (auto* t = scoreTargetText.Get()) t->text = s.str();
}

void MissionUIController::Show() {
    BaseUIController::Show();
    // Starts from nothing, so that the tween makes the banner grow.
    transform().SetLocalScale(eng::Vector3(0.f));
    eng::Tween::Scale(transform(), 1.f, tweenDuration).SetTarget(*this);
    StartRoutine(ShowRoutine());
}

eng::Routine MissionUIController::ShowRoutine() {
    // This wait overlaps the growing: with the defaults, 0.5 s of the 2 s go to the tween and the
    // banner stands at full size for about 1.5 s.
    co_await eng::WaitSeconds(showDuration);
    eng::Tween::Scale(transform(), 0.f, tweenDuration).SetTarget(*this);
    if (auto* to = targetTrans.Get()) eng::Tween::MoveY(transform(), to->position().y, tweenDuration).SetTarget(*this);
    // Lasts as long as the two tweens, so the reset below does not cut them short.
    co_await eng::WaitSeconds(tweenDuration);
    // Back in place before hiding: the hide ends this routine with its object.
    if (auto* home = originalPos.Get()) transform().SetPosition(home->position());
    transform().SetLocalScale(eng::Vector3(1.f));
    Hide();
}
