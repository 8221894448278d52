#include "content/characters/WalkTestScene.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "content/characters/CharacterAnimations.hpp"
#include "content/characters/CharacterCameraRig.hpp"
#include "content/characters/RagdollContent.hpp"
#include "content/characters/WalkingHud.hpp"
#include "engine/core/LayerMask.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "game/character/CarInteractor.hpp"
#include "game/character/IKDriver.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/character/TPSController.hpp"
#include "game/character/TPSUIController.hpp"
#include "game/foundation/config/GameLayers.hpp"

namespace content {
namespace {
using namespace eng;

constexpr int kTrackLayer = GameLayers::Track, kGroundLayer = GameLayers::Ground;

// A car passing at this speed (km/h) is what F throws the character out of.
constexpr float kThrowCarSpeed = 120;

// Desktop keys for the walk: W/A/S/D on top of the joystick, left Shift runs; F throws the
// character out as from a fast car (stood up first when it already lies as a ragdoll).
class WalkTestKeys : public Behaviour {
public:
    Ref<TPSInput> input;
    Ref<TPSController> walker;
    Ref<RagdollController> ragdoll;
    void Update() override {
        if (auto* in = input.Get()) in->KeyboardInput();
        if (Input::GetKeyDown(KeyCode::F) && !throwing_) StartRoutine(Throw());
    }

private:
    // What the jump-out does to the character, with a car going the way it faces.
    Routine Throw() {
        throwing_ = true;
        if (ragdoll.Get() && ragdoll->sceneObject().activeSelf()) {
            StandUp();
            co_await NextFrame();  // the animation poses the skeleton again before the ragdoll snaps to it
        }
        TPSController* w = walker.Get();
        RagdollController* r = ragdoll.Get();
        if (!w || !r || !w->enabled()) {
            throwing_ = false;
            co_return;
        }
        Transform& root = w->transform();
        Vector3 carVelocity = root.forward() * (kThrowCarSpeed / 3.6f);
        Vector3 right = root.right();
        if (Animator* a = w->animator.Get()) {
            if (Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips))
                root.SetPosition(hips->position() - Vector3(0, 0.5f, 0));
            a->Play("Fall");
        }
        w->ForceActiveRagdoll();
        co_await NextFrame();
        if (RagdollController* thrown = ragdoll.Get()) thrown->ApplyVelocity(carVelocity * 0.75f - right * 5.f);
        Log("WalkTest: thrown out as from a car at " + std::to_string(int(kThrowCarSpeed)) + " km/h");
        throwing_ = false;
    }

    // The ragdoll off, the walker back on its feet where the hips lie.
    void StandUp() {
        TPSController* w = walker.Get();
        RagdollController* r = ragdoll.Get();
        if (!w || !r || r->muscles.empty() || !r->muscles[0].rigidbody.Get()) return;
        Vector3 at = r->muscles[0].rigidbody->position();
        RaycastHit hit;
        if (Physics::Raycast(at + Vector3(0, 1, 0), Vector3(0, -1, 0), hit, 10, w->GroundLayers,
                             QueryTriggerInteraction::Ignore))
            at.y = hit.point.y;
        r->FixTargetTransforms();  // the skeleton leaves the physical pose
        r->SetActive(false);
        Transform& root = w->transform();
        root.SetPositionAndRotation(at, Quat::Euler(0, root.eulerAngles().y, 0));
        if (auto* cc = w->controller.Get()) cc->SetEnabled(true);
        w->SetEnabled(true);
        if (Animator* a = w->animator.Get()) {
            a->SetBool(TPSController::animIDFall, false);
            a->Play("Move");
        }
    }
    bool throwing_ = false;
};

// The walker keeps its height by design, so it meets no ground off a ledge and the ragdoll takes
// over; in this scene the feet follow the ground down ramps and steps, as far as its ground check
// reaches (deeper drops are ledges).
class GroundFollower : public Behaviour {
public:
    Ref<TPSController> walker;
    void LateUpdate() override {
        TPSController* w = walker.Get();
        if (!w || !w->enabled() || w->isFollowingPath) return;
        Vector3 p = transform().position();
        float reach = std::max(0.f, w->GroundedRadius + w->GroundedOffset);
        RaycastHit hit;
        if (!Physics::Raycast(p + Vector3(0, 0.5f, 0), Vector3(0, -1, 0), hit, 0.5f + reach, w->GroundLayers,
                              QueryTriggerInteraction::Ignore))
            return;
        float drop = std::min(8.f * Time::deltaTime(), std::max(0.f, p.y - hit.point.y));
        if (drop > 0) transform().SetPosition(p - Vector3(0, drop, 0));
    }
};

// Logs the pose of the skeleton once the ragdoll's hips have stopped for half a second after each
// activation (a live character goes on writhing its limbs), so a run can be checked from its log.
class RagdollRestLog : public Behaviour {
public:
    Ref<RagdollController> ragdoll;
    void FixedUpdate() override {
        RagdollController* r = ragdoll.Get();
        bool active = r && r->sceneObject().activeInHierarchy();
        if (!active) {
            logged_ = false;
            still_ = 0;
            return;
        }
        Rigidbody* hips = r->muscles.empty() ? nullptr : r->muscles[0].rigidbody.Get();
        if (!hips) return;
        still_ = Vec3::Magnitude(hips->velocity()) < 0.15f ? still_ + Time::fixedDeltaTime() : 0;
        if (logged_ || still_ < 0.5f) return;
        logged_ = true;
        std::string line = "WalkTest: the ragdoll lies at rest:";
        char buf[96];
        for (const MuscleLite& m : r->muscles) {
            Transform* bone = m.target.Get();
            if (!bone) continue;
            Vector3 p = bone->position();
            std::snprintf(buf, sizeof buf, " %s %.3f %.3f %.3f;", m.name.c_str(), p.x, p.y, p.z);
            line += buf;
        }
        Log(line);
    }

private:
    bool logged_ = false;
    float still_ = 0;
};

std::shared_ptr<Mesh> CubeMesh() {
    static std::weak_ptr<Mesh> cached;
    if (auto m = cached.lock()) return m;
    std::vector<Vector3> v, n;
    std::vector<int> t;
    const Vector3 faces[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 f : faces) {
        Vector3 up = std::abs(f.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 right = glm::cross(up, f);
        int base = static_cast<int>(v.size());
        for (auto c : {Vector2(-1, -1), Vector2(-1, 1), Vector2(1, 1), Vector2(1, -1)}) {
            v.push_back((f + right * c.x + up * c.y) * 0.5f);
            n.push_back(f);
        }
        int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        if (glm::dot(glm::cross(v[base + 1] - v[base], v[base + 2] - v[base]), f) < 0)
            std::swap(q[1], q[2]), std::swap(q[4], q[5]);
        t.insert(t.end(), std::begin(q), std::end(q));
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "WalkTestCube";
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(t));
    cached = mesh;
    return mesh;
}

SceneObject* Block(const char* name, Vector3 center, Vector3 size, Color color, int layer, float pitch = 0,
                   float yaw = 0) {
    auto* o = SceneObject::Create(name);
    o->layer = layer;
    o->transform().SetPositionAndRotation(center, Quat::Euler(pitch, yaw, 0));
    o->transform().SetLocalScale(size);
    o->AddComponent<MeshFilter>()->sharedMesh = CubeMesh();
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(color);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    o->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    return o;
}

SceneObject* Spawn(const char* templateName, Vector3 at, float yaw) {
    SceneObject* t = Templates::Find(templateName);
    if (!t) {
        LogError(std::string("WalkTest: no character template \"") + templateName + "\"");
        return nullptr;
    }
    return Instantiate(*t, at, Quat::Euler(0, yaw, 0));
}

void BuildCourse() {
    const Color grass(0.33f, 0.55f, 0.28f, 1), concrete(0.62f, 0.62f, 0.6f, 1), ramp(0.85f, 0.55f, 0.2f, 1);
    // Wide: a character thrown out at speed slides a long way.
    Block("Ground", {0, -0.5f, 0}, {200, 1, 200}, grass, kGroundLayer);
    // A ramp up to a platform, and a flight of low steps down from it. Ramps start just below the
    // grass, so their lower edge is no step.
    Block("Ramp", {-7, 0.5f, 4.3f}, {3, 0.2f, 4.8f}, ramp, kTrackLayer, -15);
    Block("Platform", {-7, 0.6f, 8.85f}, {4, 1.2f, 4.6f}, concrete, kTrackLayer);
    for (int i = 0; i < 4; ++i)
        Block("Step", {-4.4f + 0.7f * i, 0.15f + 0.3f * (3 - i) * 0.5f, 8.85f}, {0.7f, 0.3f + 0.3f * (3 - i), 4.6f}, concrete,
              kTrackLayer);
    // A ledge to jump off, and a long ramp on the other side.
    Block("Ledge", {7, 0.4f, 8}, {5, 0.8f, 3}, concrete, kTrackLayer);
    Block("LongRamp", {7, 0.29f, 3.5f}, {2.5f, 0.2f, 6.2f}, ramp, kTrackLayer, -7.5f);
    Block("Crate", {-3, 0.5f, -4}, {1, 1, 1}, Color(0.55f, 0.35f, 0.2f, 1), 0, 0, 25);
}

// What the play modes add to the chosen character.
TPSController* MakeWalker(SceneObject& character, TPSCamera& camera) {
    auto* config = character.GetComponent<TPSConfig>();
    auto* cc = character.AddComponent<CharacterController>();
    cc->SetRadius(config->collisonRadius);
    cc->SetHeight(config->collisionHeight);
    cc->SetCenter({0, config->collisionHeight * 0.5f, 0});
    cc->SetSkinWidth(0.001f);
    auto* input = character.AddComponent<TPSInput>();
    input->lookSensitivity = 10;
    auto* walker = character.AddComponent<TPSController>();
    walker->controller = cc;
    walker->input = input;
    walker->animator = config->animator;
    walker->GroundedRadius = 0.5f;
    walker->mainCameraTransform = camera.cameraTransform;

    if (auto* animator = config->animator.Get()) {
        auto* driverObject = SceneObject::Create("IK_Driver");
        driverObject->transform().SetParent(&animator->transform(), false);
        auto* driver = driverObject->AddComponent<IKDriver>();
        driver->SetEnabled(false);
        driver->ikProxy = animator->GetComponent<IKDriverAnimateProxy>();
        driver->Initialize(*animator);
        animator->Play("Move");
    }
    character.AddComponent<CarInteractor>();
    return walker;
}

void Build(Scene&) {
    GameLayers::Register();

    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;
    BuildCourse();

    TPSCamera* camera = BuildCharacterCameraRig(Color(0.55f, 0.75f, 0.95f, 1));
    // Made before the walker, so the joystick and the keys are read in the frame they change.
    TPSUIController* hud = BuildWalkingHud();
    auto* keys = SceneObject::Create("WalkTestKeys")->AddComponent<WalkTestKeys>();

    SceneObject* hero = Spawn("TPS_Spider", {0, 0, 0}, 0);
    if (!hero) return;
    // Bound before the first animated frame, while the skeleton is still in its T-pose.
    RagdollController* ragdoll = SpawnRagdoll(*hero);
    TPSController* walker = MakeWalker(*hero, *camera);
    keys->input = walker->input;
    keys->walker = walker;
    if (ragdoll) {
        walker->ragdollController = ragdoll;
        keys->ragdoll = ragdoll;
        std::string name = hero->name;
        ragdoll->OnDie = [name] { Log("WalkTest: \"" + name + "\" died"); };
        SceneObject::Create("RagdollRestLog")->AddComponent<RagdollRestLog>()->ragdoll = ragdoll;
    }
    hero->AddComponent<GroundFollower>()->walker = walker;
    hud->SetTPSController(walker);
    hud->ActiveEnterCar(false);
    hud->Show();

    camera->target = hero->GetComponent<TPSConfig>()->cameraLookTarget;
    camera->ResetState(4.2f, 0, 0.4f);
    camera->Blend(glm::normalize(Vector3(0, 0, 1) + Vector3(0, -0.5f, 0)), 0);

    const char* dancers[] = {"TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"};
    const Vector3 spots[] = {{-2.2f, 0, 4.5f}, {0, 0, 5.5f}, {2.2f, 0, 4.5f}};
    for (int i = 0; i < 3; ++i) {
        SceneObject* dancer = Spawn(dancers[i], spots[i], 180);
        if (!dancer) continue;
        auto* body = dancer->AddComponent<CapsuleCollider>();  // the walker bumps into the dancers
        body->SetRadius(0.3f);
        body->SetHeight(1.8f);
        body->SetCenter({0, 0.9f, 0});
        if (auto* animator = dancer->GetComponent<TPSConfig>()->animator.Get())
            animator->Play(kDanceStates[static_cast<size_t>(i * 2)]);
    }
}

}  // namespace

void RegisterWalkTestScene() { SceneManager::RegisterNamed("WalkTest", Build); }

}  // namespace content
