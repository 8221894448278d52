/*
 * Builds a physics double of a character from a table of muscles, measuring the live skeleton for
 * positions and lengths. One pass over the table makes a body, a collider and a joint for each
 * muscle and links it to a parent made earlier; the fall behaviour and its synthesised sounds
 * follow. The result is a named template, which SpawnRagdoll later copies and ties to one
 * character. Both steps expect the skeleton in its rest pose.
 */
#include "content/characters/RagdollContent.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/BehaviourFallLite.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/foundation/config/GameLayers.hpp"

namespace content {
namespace {
using namespace eng;
using B = HumanBodyBones;

// Joint angle ranges in degrees: x about the joint axis, y and z symmetric.
struct Limits {
    float lowX, highX, y, z;
};

struct MuscleDef {
    const char* name;
    B bone;
    // Matters for capsules only; a box takes its size from boxSize.
    B end;       // the bone where the limb ends: sets its length
    // Must point to an earlier row, because the parent's body has to exist when the joint is
    // connected. The left lower arm's 3, for example, is the row of the left upper arm.
    int parent;  // muscle index, -1 for the hips
    float mass;
    // Above 0 it selects a capsule, and boxSize is then ignored.
    float radius;  // capsules; 0 for a box
    Vector3 boxSize;
    // The two lower arms use opposite y axes, so the same range of -130 to 5 degrees bends both
    // elbows as mirror images.
    Vector3 axis, secondaryAxis;
    Limits limits;
    float damperMlp;
};

const MuscleDef kMuscles[] = {
    {"Hips", B::Hips, B::Spine, -1, 10, 0, {0.34f, 0.22f, 0.22f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0, 0}, 1},
    {"Spine", B::Spine, B::Neck, 0, 12, 0, {0.38f, 0.45f, 0.22f}, {1, 0, 0}, {0, 1, 0}, {-25, 45, 25, 20}, 1},
    {"Head", B::Head, B::LastBone, 1, 5, 0, {0.24f, 0.26f, 0.25f}, {1, 0, 0}, {0, 1, 0}, {-40, 40, 50, 25}, 1},
    {"LeftUpperArm", B::LeftUpperArm, B::LeftLowerArm, 1, 2.5f, 0.055f, {}, {1, 0, 0}, {0, 1, 0}, {-45, 45, 80, 85}, 1},
    {"LeftLowerArm", B::LeftLowerArm, B::LeftHand, 3, 2, 0.05f, {}, {0, 1, 0}, {1, 0, 0}, {-130, 5, 10, 10}, 1},
    {"RightUpperArm", B::RightUpperArm, B::RightLowerArm, 1, 2.5f, 0.055f, {}, {1, 0, 0}, {0, 1, 0}, {-45, 45, 80, 85}, 1},
    {"RightLowerArm", B::RightLowerArm, B::RightHand, 5, 2, 0.05f, {}, {0, -1, 0}, {1, 0, 0}, {-130, 5, 10, 10}, 1},
    {"LeftUpperLeg", B::LeftUpperLeg, B::LeftLowerLeg, 0, 7, 0.075f, {}, {1, 0, 0}, {0, 1, 0}, {-40, 100, 30, 40}, 1},
    {"LeftLowerLeg", B::LeftLowerLeg, B::LeftFoot, 7, 4, 0.065f, {}, {1, 0, 0}, {0, 1, 0}, {-130, 5, 10, 10}, 1},
    {"RightUpperLeg", B::RightUpperLeg, B::RightLowerLeg, 0, 7, 0.075f, {}, {1, 0, 0}, {0, 1, 0}, {-40, 100, 30, 40}, 1},
    {"RightLowerLeg", B::RightLowerLeg, B::RightFoot, 9, 4, 0.065f, {}, {1, 0, 0}, {0, 1, 0}, {-130, 5, 10, 10}, 1},
};

// --- sounds, synthesised once

AudioClip* Clip(const std::string& name, double seconds, double (*sample)(double t)) {
    auto& res = Runtime::Current().resources();
    // The name is the cache key: a later call with the same name gets the stored clip, whatever
    // length or sampler it passes. A name held by another kind of asset gives null.
    if (Asset* found = res.Find(name)) return dynamic_cast<AudioClip*>(found);
    const int rate = 22050;
    // Truncates to whole frames: 0.25 s at 22050 Hz is 5512.5, so 5512.
    int frames = static_cast<int>(seconds * rate);
    auto clip = AudioClip::Create(name, frames, 1, rate);
    if (!clip) return nullptr;
    std::vector<float> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) pcm[size_t(i)] = static_cast<float>(sample(double(i) / rate));
    clip->SetData(pcm, 0);
    // The resource store takes ownership; callers hold a plain pointer.
    return dynamic_cast<AudioClip*>(res.Add(name, std::move(clip)));
}

// Two fast sines multiplied: rough enough to pass for noise, within -1 to 1, and the same on each
// run since no random generator is involved.
double Noise(double t) { return std::sin(t * 91357.0) * std::sin(t * 52711.0 + 1.3); }
// Thuds: a low knock with a noise burst, decaying fast; the strong ones are longer and lower.
double ThudLightA(double t) { return std::exp(-t * 30) * (0.6 * std::sin(6.2832 * 140 * t) + 0.4 * Noise(t)); }
// The decay suits the clip's length: after 0.25 s, exp(-34 * 0.25) is about 0.0002, so the sound
// has died away before the samples end.
double ThudLightB(double t) { return std::exp(-t * 34) * (0.6 * std::sin(6.2832 * 170 * t) + 0.4 * Noise(t)); }
double ThudStrongA(double t) { return std::exp(-t * 14) * (0.7 * std::sin(6.2832 * 80 * t) + 0.5 * Noise(t)); }
double ThudStrongB(double t) { return std::exp(-t * 12) * (0.7 * std::sin(6.2832 * 95 * t) + 0.5 * Noise(t)); }
// Cries: a voiced tone falling in pitch, with a vibrato and a soft envelope.
double Cry(double t, double f0, double fall, double len) {
    // Half a sine: silent at 0, full at len / 2 and silent again at len. Pass the clip's own
    // duration as len, as the 0.9 of CryA does, or the cry ends early or is cut off.
    double env = std::sin(3.14159 * std::min(1.0, t / len));
    double f = f0 - fall * t;
    // The integral of the falling frequency, hence the 0.5; multiplying the current frequency by t
    // would make the pitch fall twice as fast. CryA slides from 520 Hz to 520 - 260 * 0.9 = 286
    // Hz, with a 6 Hz vibrato on top.
    double phase = 6.2832 * (f0 * t - 0.5 * fall * t * t) + 0.6 * std::sin(6.2832 * 6 * t);
    (void)f;
    // The three partials add up to at most 1.6, so half of that stays within 0.8 of full scale.
    return 0.5 * env * (std::sin(phase) + 0.4 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase));
}
double CryA(double t) { return Cry(t, 520, 260, 0.9); }
double CryB(double t) { return Cry(t, 640, 380, 0.7); }
double CryC(double t) { return Cry(t, 450, 150, 1.1); }

}  // namespace

RagdollController* BuildRagdollTemplate(const std::string& name, SceneObject& character) {
    auto* animator = character.GetComponent<Animator>();
    if (!animator) return nullptr;
    SceneObject* root = Templates::Find(name);
    if (root) return root->GetComponent<RagdollController>();
    root = Templates::Create(name);
    Transform& charRoot = character.transform();
    // Bone positions relative to the character's root, so where the character stands doesn't
    // matter. An unmapped bone counts as the origin.
    auto rest = [&](B bone) {
        Transform* t = animator->GetBoneTransform(bone);
        return t ? charRoot.InverseTransformPoint(t->position()) : Vector3(0.f);
    };
    // The head has no end bone: its height comes from the skeleton's scale.
    float scale = glm::length(rest(B::Neck) - rest(B::Hips)) / 0.55f;

    auto* controller = root->AddComponent<RagdollController>();
    std::vector<Rigidbody*> bodies;
    for (const MuscleDef& d : kMuscles) {
        // The muscles are unrotated siblings under the root, not a nested chain. Differences
        // between rest positions can therefore serve directly as local offsets for colliders and
        // anchors.
        auto* o = SceneObject::Create(d.name, &root->transform());
        o->tag = "Muscle";
        o->layer = GameLayers::Default;
        Vector3 p = rest(d.bone);
        o->transform().SetLocalPosition(p);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(d.mass);
        rb->SetAngularDrag(0.5f);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        Vector3 toEnd = d.end == B::LastBone ? Vector3(0, 0.26f * scale, 0) : rest(d.end) - p;
        Collider* collider = nullptr;
        if (d.radius > 0) {
            auto* c = o->AddComponent<CapsuleCollider>();
            // Capsules lie along x or y, whichever the limb mostly follows: arms in the T-pose
            // take 0, legs take 1.
            int dir = std::abs(toEnd.x) > std::abs(toEnd.y) ? 0 : 1;
            c->SetDirection(dir);
            c->SetRadius(d.radius * scale);
            // The two radii carry the capsule past the joint at either end, so neighbouring limbs
            // overlap there. At scale 1 an upper arm is 0.28 + 2 * 0.055 = 0.39 long.
            c->SetHeight(glm::length(toEnd) + 2 * d.radius * scale);
            c->SetCenter(toEnd * 0.5f);
            collider = c;
        } else {
            auto* c = o->AddComponent<BoxCollider>();
            Vector3 size = d.boxSize * scale;
            c->SetSize(size);
            // Hips box sits around its bone; trunk and head grow up from theirs.
            c->SetCenter(d.parent < 0 ? Vector3(0, -0.02f * scale, 0) : Vector3(0, size.y * 0.5f, 0));
            collider = c;
        }
        // The hips get a joint as well, so that each muscle entry has one, but nothing here
        // connects, locks or limits it.
        auto* joint = o->AddComponent<ConfigurableJoint>();
        joint->SetAxis(d.axis);
        joint->SetSecondaryAxis(d.secondaryAxis);
        if (d.parent >= 0) {
            Rigidbody* parent = bodies[size_t(d.parent)];
            joint->SetConnectedBody(parent);
            // Switched off before the anchor is set, so the engine doesn't replace it with one of
            // its own.
            joint->SetAutoConfigureConnectedAnchor(false);
            // This muscle's origin as seen from its parent: (-0.28, 0, 0) for the left lower arm
            // at scale 1.
            joint->SetConnectedAnchor(p - parent->transform().localPosition());
            joint->SetXMotion(ConfigurableJointMotion::Locked);
            joint->SetYMotion(ConfigurableJointMotion::Locked);
            joint->SetZMotion(ConfigurableJointMotion::Locked);
            // The angle limits below take effect only on axes set to Limited.
            joint->SetAngularXMotion(ConfigurableJointMotion::Limited);
            joint->SetAngularYMotion(ConfigurableJointMotion::Limited);
            joint->SetAngularZMotion(ConfigurableJointMotion::Limited);
            joint->SetLowAngularXLimit({d.limits.lowX});
            joint->SetHighAngularXLimit({d.limits.highX});
            joint->SetAngularYLimit({d.limits.y});
            joint->SetAngularZLimit({d.limits.z});
        }
        // Bodies, muscles and colliders are all added in table order, so one index fits all three.
        // WalkTestScene relies on this when it takes muscles[0] for the hips.
        bodies.push_back(rb);
        MuscleLite m;
        m.name = d.name;
        m.joint = joint;
        m.boneType = d.bone;
        m.muscleDamperMlp = d.damperMlp;
        controller->muscles.push_back(m);
        controller->colliders.emplace_back(collider);
    }

    auto* fall = root->AddComponent<BehaviourFallLite>();
    fall->ragdollController = controller;
    // Muscles sit on the default layer, left out so the ground ray never stops at a leg.
    fall->raycastLayers = GameLayers::Bit(GameLayers::Track) |
                          GameLayers::Bit(GameLayers::Ground) | GameLayers::Bit(GameLayers::Water) |
                          GameLayers::Bit(GameLayers::Vehicle);
    // Taken from the skeleton, so it follows the character's scale: 0.95 at scale 1, 0.988 at
    // 1.04.
    fall->hipLocalHeight = rest(B::Hips).y;
    fall->idlePositionThreshold = 0.05f;
    fall->idleFrameThreshold = 15;
    auto* damage = root->AddComponent<AudioSource>();
    damage->spatialBlend = 1;
    fall->damageSFX = damage;
    // Later templates get these same clips by name, so the samples are computed only once.
    fall->collsionClips = {Clip("RagdollImpactLight0", 0.25, ThudLightA), Clip("RagdollImpactLight1", 0.25, ThudLightB),
                           Clip("RagdollImpactStrong0", 0.5, ThudStrongA), Clip("RagdollImpactStrong1", 0.5, ThudStrongB)};
    auto* scream = root->AddComponent<AudioSource>();
    scream->spatialBlend = 1;
    fall->screamSFX = scream;
    fall->clips = {Clip("RagdollCry0", 0.9, CryA), Clip("RagdollCry1", 0.7, CryB), Clip("RagdollCry2", 1.1, CryC)};
    controller->fallLite = fall;
    return controller;
}

RagdollController* SpawnRagdoll(SceneObject& character) {
    auto* config = character.GetComponent<TPSConfig>();
    RagdollController* tpl = config ? config->ragdollPrefab.Get() : nullptr;
    // A character without a config, without a template or without an animator ends in the same log
    // line and null.
    if (!tpl || !config->animator.Get()) {
        LogError("SpawnRagdoll: \"" + character.name + "\" has no ragdoll template or animator");
        return nullptr;
    }
    auto* ragdoll = Instantiate(tpl->sceneObject())->GetComponent<RagdollController>();
    ragdoll->targetRoot = &character.transform();
    ragdoll->targetAnimator = config->animator;
    // Called once both targets are set, and before the copy is switched off; keep this order.
    ragdoll->Initiate();
    ragdoll->SetActive(false);
    return ragdoll;
}

}  // namespace content
