/*
 * Keeps a body afloat by damping it and pushing it up at its float points in each physics step,
 * with variants for a car and a character. Awake collects the points; the water height and the
 * body have to be filled in from outside before a step has any effect. In the variants, OnEnter
 * and OnExit add the visible objects to the depth capture and take them out again, both through
 * DepthObjects, which builds its list anew on each call.
 */
#include "game/water/ContactWaterHandler.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Renderer.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"
#include "game/water/CameraDepthCapture.hpp"

void ContactWaterHandler::Awake() {
    floatLocalPositions.clear();
    // These positions are relative to floatPoints but later go through the body's transform, so
    // the two need the same frame.
    if (auto* points = floatPoints.Get())
        for (eng::Transform* child : points->children()) floatLocalPositions.push_back(child->localPosition());
}

float ContactWaterHandler::GetDepth() const {
    const eng::Rigidbody* body = floatRigidbody.Get();
    return body ? waterHeight - body->position().y : 0.f;
}

void ContactWaterHandler::ApplyDragForce(eng::Rigidbody& body, float dt) const {
    // The damping fades in around the surface: 0 from 0.5 above it, 0.25 at the surface and 1 from
    // 1.5 below it.
    const float k = eng::Mathf::Clamp01((waterHeight - body.position().y + 0.5f) * 0.5f);
    // drag * k * dt has to stay below 1, or the velocity would change sign. With drag 6, k 1 and a
    // step of 0.02, 88 percent of the velocity is kept.
    body.SetVelocity(body.velocity() * (1 - drag * k * dt));
    body.SetAngularVelocity(body.angularVelocity() * (1 - angularDrag * k * dt));
}

void ContactWaterHandler::ApplyFloatingForce(eng::Rigidbody& body) const {
    const float noise = eng::Mathf::PerlinNoise(0.1f * eng::Time::time(), 0);
    // Noise 0.5 gives plain floatingPower; with the default values noise 0 gives 350 and noise 1
    // gives 950.
    const float force = floatingPower + floatingNoiseScale * (2 * noise - 1);
    const eng::Transform& t = body.transform();
    for (const eng::Vector3& local : floatLocalPositions) {
        const eng::Vector3 p = t.TransformPoint(local);
        const float depth = waterHeight - p.y;
        // A point above the surface does not push. Lift grows with depth up to maxDepthFloat: at
        // force 650 a point 2 below gets 1300, and one 10 below gets 650 * 4.7 = 3055. Pushing at
        // the point and not at the centre also turns a tilted body.
        if (depth > 0) body.AddForceAtPosition(eng::Vector3(0, 1, 0) * force * std::min(maxDepthFloat, depth), p);
    }
}

void ContactWaterHandler::FixedUpdate() {
    eng::Rigidbody* body = floatRigidbody.Get();
    if (!body) return;
    ApplyDragForce(*body, eng::Time::fixedDeltaTime());
    ApplyFloatingForce(*body);
}

// --- car ---

void CarContactWaterHandler::FixedUpdate() {
    const float depth = GetDepth();
    // The engineRunning test keeps a stopped engine from being killed again in each step spent
    // under water.
    if (auto* car = carController.Get(); car && car->engineRunning && depth > killEngineDepth) car->EngineDead();
    if (auto* cam = CameraHandleManager::kvdCamera.Get()) cam->TriggerUnderWater(depth > 1);
    ContactWaterHandler::FixedUpdate();
}

// The body's main renderers and the two visible parts of each wheel.
std::vector<eng::SceneObject*> CarContactWaterHandler::DepthObjects() const {
    std::vector<eng::SceneObject*> out;
    auto* car = carController.Get();
    auto* keeper = car ? car->GetComponent<CarVisualKeeper>() : nullptr;
    if (!keeper) return out;
    for (auto& r : keeper->mainRenderers)
        if (auto* renderer = r.Get()) out.push_back(&renderer->sceneObject());
    for (size_t i = 0; i < keeper->wheelPositions.size() && i < 4; ++i) {
        eng::SceneObject* slot = keeper->wheelPositions[i].Get();
        // A slot with no wheel in it adds nothing, and the later slots are still looked at.
        if (!slot || slot->transform().childCount() == 0) continue;
        eng::Transform* wheel = slot->transform().GetChild(0);
        for (int c = 0; c < 2 && c < wheel->childCount(); ++c) out.push_back(&wheel->GetChild(c)->sceneObject());
    }
    return out;
}

void CarContactWaterHandler::OnEnter() {
    if (!carController) return;
    if (auto* capture = CameraDepthCapture::Current()) capture->Add(DepthObjects());
}

void CarContactWaterHandler::OnExit() {
    if (!carController) return;
    // Remove matches by pointer, so the car must still have the renderers and wheels that OnEnter
    // registered.
    if (auto* capture = CameraDepthCapture::Current())
        for (eng::SceneObject* o : DepthObjects()) capture->Remove(o);
}

// --- character ---

void CharacterContactWaterHandler::FixedUpdate() {
    if (auto* cam = CameraHandleManager::tpsCamera.Get()) cam->TriggerUnderWater(GetDepth() > 0);
    const float dt = eng::Time::fixedDeltaTime();
    for (auto& b : allMuscleRigidbodies)
        if (auto* body = b.Get()) ApplyDragForce(*body, dt);
    // The base step is not called here: it would damp the hips a second time when they are among
    // the muscles.
    if (auto* hips = floatRigidbody.Get()) ApplyFloatingForce(*hips);
}

std::vector<eng::SceneObject*> CharacterContactWaterHandler::DepthObjects() const {
    std::vector<eng::SceneObject*> out;
    if (auto* config = tpsConfig.Get())
        for (auto& r : config->skinnedMeshRenderers)
            if (auto* renderer = r.Get()) out.push_back(&renderer->sceneObject());
    return out;
}

void CharacterContactWaterHandler::OnEnter() {
    if (auto* capture = CameraDepthCapture::Current()) capture->Add(DepthObjects());
}

void CharacterContactWaterHandler::OnExit() {
    if (auto* capture = CameraDepthCapture::Current())
        for (eng::SceneObject* o : DepthObjects()) capture->Remove(o);
}
