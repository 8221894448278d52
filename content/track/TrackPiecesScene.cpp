/*
 * Shows one fixed track in a simple outdoor setting. The description function lists the pieces,
 * and the scene builder has BuildTrack turn them into objects and follow points. Those points then
 * serve twice: they are handed to a view component, and their bounding box decides where the
 * camera stands. A sun and a ground with a matching collider complete the scene, which is
 * registered by name.
 */
#include "content/track/TrackPiecesScene.hpp"

#include "content/track/FollowPointsView.hpp"
#include "content/track/TrackMeshes.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "game/foundation/config/GameLayers.hpp"

namespace content {
namespace {
using namespace eng;
using K = TrackPieceKind;

void Build(Scene&) {
    BuiltTrack track = BuildTrack(TrackPiecesDescription());
    auto* view = track.root->AddComponent<FollowPointsView>();
    view->points = track.followPoints;
    // Starts inside out so that the first point replaces both corners. The framing below relies on
    // the track having at least one follow point.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& p : track.followPoints) lo = glm::min(lo, p.position), hi = glm::max(hi, p.position);
    Vector3 centre = (lo + hi) * 0.5f;
    float extent = glm::length(hi - lo);

    auto* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    // A little toward the start, so the first piece is in the picture too.
    Vector3 target = centre + (track.start.position - centre) * 0.2f;
    // The offset grows with the track's diagonal, so a longer track still fits. Its length is
    // about 0.79, so a diagonal of 200 puts the camera roughly 158 away.
    cameraObject->transform().SetPosition(target + Vector3(-0.45f, 0.55f, -0.35f) * extent);
    cameraObject->transform().LookAt(target);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
    camera->fieldOfView = 50;
    camera->farClipPlane = 2000;

    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(55, -35, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;

    auto* ground = SceneObject::Create("Ground");
    ground->layer = GameLayers::Ground;
    // Lies 0.6 below y = 0 to stay clear of a road at that height. With size 1200 it covers z -450
    // to 750.
    ground->transform().SetPosition({0, -0.6f, 150});
    ground->AddComponent<MeshFilter>()->sharedMesh = trackmeshes::Ground(1200);
    auto groundMaterial = std::make_shared<Material>("Standard");
    groundMaterial->SetColor(Color(0.32f, 0.55f, 0.28f, 1));
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(groundMaterial);
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->SetSize({1200, 1, 1200});
    // Half the box's thickness down, so the collider's top is level with the visible plane. Its
    // 1200 must follow the size given to the mesh.
    floor->SetCenter({0, -0.5f, 0});
}

}  // namespace

TrackDescription TrackPiecesDescription() {
    TrackDescription d;
    d.name = "TrackPieces";
    // Designators must keep the order in which the struct declares its fields, and fields left out
    // take their defaults. The last two pieces come after the finish and are the ones that set an
    // offset.
    d.pieces = {
        {.kind = K::Straight, .length = 50},
        {.kind = K::CurveRight, .angle = 90, .radius = 40, .bank = 12},
        {.kind = K::RampUp, .length = 40, .height = 6},
        {.kind = K::Straight, .length = 20},
        {.kind = K::Jump, .length = 12, .gap = 16, .pitch = 18},
        {.kind = K::Landing, .length = 30, .checkpoint = true},
        {.kind = K::CurveLeft, .angle = 90, .radius = 40, .bank = 12},
        {.kind = K::Loop, .radius = 12, .checkpoint = true},
        {.kind = K::Straight, .length = 20},
        {.kind = K::WallRide, .length = 60, .angle = 90},
        {.kind = K::Tube, .length = 40, .width = 10, .checkpoint = true},
        {.kind = K::Spiral, .length = 50, .width = 8, .radius = 10},
        {.kind = K::Straight, .length = 20},
        {.kind = K::Finish, .length = 30},
        {.kind = K::ArenaFloor, .offset = {0, 0.f, 60}},
        {.kind = K::CrowdStand, .radius = 20, .offset = {-40, 0, 50}},
    };
    return d;
}

void RegisterTrackPiecesScene() { SceneManager::RegisterNamed("TrackPieces", Build); }

}  // namespace content
