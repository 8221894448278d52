/*
 * Takes a two-muscle ragdoll, fitted to a two-bone model, through set-up, activation, impacts,
 * idling, sounds and the mapping back to the bones. The fixture builds both skeletons; a test
 * calls Initiate to link them, and then usually SetActive(true), which moves the bodies onto the
 * animated pose. Many checks bypass the physics and hand made-up collisions or time steps straight
 * to the fall behaviour, so that damage and counts can be worked out by hand. Deaths are counted
 * through OnDie, which must fire at most once for each activation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/BehaviourFallLite.hpp"
#include "game/character/MuscleCollsionCallback.hpp"
#include "game/character/RagdollController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product.
bool Near(Quaternion a, Quaternion b) { return std::abs(std::abs(Quat::Dot(a, b)) - 1.f) < 1e-5f; }
bool Near(Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; }

// A two-bone model (hips and spine) and a two-muscle ragdoll fitted to it.
class Rig : public ::testing::Test {
protected:
    Rig() {
        model = SceneObject::Create("Model");
        hipsBone = &SceneObject::Create("Hips", &model->transform())->transform();
        hipsBone->SetLocalPosition({0, 1, 0});
        spineBone = &SceneObject::Create("Spine", hipsBone)->transform();
        spineBone->SetLocalPosition({0, 0.3f, 0});
        animator = model->AddComponent<Animator>();
        animator->SetHumanBone(HumanBodyBones::Hips, hipsBone);
        animator->SetHumanBone(HumanBodyBones::Spine, spineBone);

        ragdollObject = SceneObject::Create("Ragdoll");
        // Built inactive like a template, so the fall behaviour wakes with its fields set.
        ragdollObject->SetActive(false);
        ragdoll = ragdollObject->AddComponent<RagdollController>();
        // Hips go in first: the tests read muscles[0] as the hips and muscles[1] as the spine, and
        // the spine's joint needs the hips' body to connect to.
        hips = Muscle("Hips", {0, 1, 0}, nullptr, HumanBodyBones::Hips);
        spine = Muscle("Spine", {0, 1.3f, 0}, hips, HumanBodyBones::Spine);
        fall = ragdollObject->AddComponent<BehaviourFallLite>();
        fall->ragdollController = ragdoll;
        ragdoll->fallLite = fall;
        // Only layer 10 is in the mask, the layer that the height test gives its ground box.
        fall->raycastLayers = 1u << 10;
        ragdoll->OnDie = [this] { ++deaths; };
        ragdollObject->SetActive(true);
    }
    Rigidbody* Muscle(const char* name, Vector3 at, Rigidbody* parent, HumanBodyBones bone) {
        auto* o = SceneObject::Create(name, &ragdollObject->transform());
        o->tag = "Muscle";
        o->transform().SetPosition(at);
        auto* rb = o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.2f});
        auto* j = o->AddComponent<ConfigurableJoint>();
        // Setting the axes explicitly fixes the joint frame, which the set-up test computes again
        // by hand.
        j->SetAxis({0, 1, 0});
        j->SetSecondaryAxis({0, 0, 1});
        // The hips have no parent, so their joint gets no connected body and its linear axes are
        // not locked.
        if (parent) {
            j->SetConnectedBody(parent);
            j->SetXMotion(ConfigurableJointMotion::Locked);
            j->SetYMotion(ConfigurableJointMotion::Locked);
            j->SetZMotion(ConfigurableJointMotion::Locked);
        }
        MuscleLite m;
        m.joint = j;
        m.boneType = bone;
        // Growing the vector can move its elements, so references and pointers to muscles are
        // taken only once both are in.
        ragdoll->muscles.push_back(m);
        return rb;
    }
    void Initiate() {
        // The root and the animator have to be set first, since Initiate matches muscles to bones
        // through them.
        ragdoll->targetRoot = &model->transform();
        ragdoll->targetAnimator = animator;
        ragdoll->Initiate();
    }
    Collision Hit(Vector3 relativeVelocity, Vector3 normal, SceneObject* other = nullptr) {
        Collision c;
        c.relativeVelocity = relativeVelocity;
        ContactPoint p;
        p.normal = normal;
        c.contacts.push_back(p);
        // Tests that call the fall behaviour directly leave the collider empty; those that go
        // through the muscle's callback pass one, because it decides whether the contact counts.
        if (other) c.collider = other->GetComponent<Collider>();
        return c;
    }
    test::Runtime rt;
    SceneObject* model = nullptr;
    Transform* hipsBone = nullptr;
    Transform* spineBone = nullptr;
    Animator* animator = nullptr;
    SceneObject* ragdollObject = nullptr;
    RagdollController* ragdoll = nullptr;
    BehaviourFallLite* fall = nullptr;
    Rigidbody* hips = nullptr;
    Rigidbody* spine = nullptr;
    int deaths = 0;
};

TEST_F(Rig, SetUpMeasuresWithTheModelUprightAndRestoresIt) {
    Quaternion turned = Quat::Euler(0, 90, 0);
    // A turned model would give skewed offsets if it were measured as it stands, so this shows
    // both that set-up straightens it and that it turns it back.
    model->transform().SetRotation(turned);
    Initiate();
    EXPECT_TRUE(Near(model->transform().rotation(), turned));
    const MuscleLite& h = ragdoll->muscles[0];
    const MuscleLite& s = ragdoll->muscles[1];
    ASSERT_TRUE(h.initiated && s.initiated);
    EXPECT_EQ(s.name, "Spine");
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(s.connectedBodyTarget.Get(), hipsBone);
    EXPECT_TRUE(s.directTargetParent);
    // With automatic configuration on, the joint could replace the anchor that UpdateAnchor
    // writes.
    EXPECT_FALSE(s.joint->autoConfigureConnectedAnchor());
    // Measured upright, the bodies and bones line up: no offset between their spaces.
    EXPECT_TRUE(Near(h.toParentSpace, Quat::identity));
    EXPECT_TRUE(Near(s.toParentSpace, Quat::identity));
    // Axis y and secondary z: forward = x, up = z.
    Quaternion J = Quat::LookRotation({1, 0, 0}, {0, 0, 1});
    // The forward used for J is the cross product of the two joint axes, y x z = x.
    EXPECT_TRUE(Near(s.toJointSpaceInverse, Quat::Inverse(J)));
    EXPECT_TRUE(Near(s.toJointSpaceDefault, s.defaultLocalRotation * J));
    // The rest rotation maps to identity, so a bone in its rest pose asks the drive for no turn.
    EXPECT_TRUE(Near(s.LocalToJointSpace(s.defaultLocalRotation), Quat::identity));
    // The spine body is at 1.3 and the hips at 1, a difference of 0.3.
    EXPECT_TRUE(Near(s.defaultPosition, {0, 0.3f, 0}));
    EXPECT_TRUE(Near(s.defaultTargetLocalPosition, {0, 0.3f, 0}));
    // The connected anchor follows the animated bone's offset from its parent bone.
    spineBone->SetLocalPosition({0, 0.35f, 0});
    ragdoll->muscles[1].UpdateAnchor(true);
    EXPECT_TRUE(Near(s.joint->connectedAnchor(), {0, 0.35f, 0}));
}

TEST_F(Rig, TheDriveIsRewrittenOnlyWhenItChangesOrAfterAReset) {
    Initiate();
    MuscleLite& s = ragdoll->muscles[1];
    MuscleLite& h = ragdoll->muscles[0];
    struct Call {
        float weight, spring, damper;
        int writes;
    };
    // The last number is the running total of writes: repeating a call leaves it alone, and a new
    // weight adds one.
    const Call calls[] = {{1, 1000, 100, 1}, {1, 1000, 100, 1}, {0.5f, 1000, 100, 2}, {0.5f, 1000, 100, 2},
                          {0, 1000, 100, 3}};
    for (const Call& c : calls) {
        s.MuscleRotation(c.weight, c.spring, c.damper);
        EXPECT_EQ(s.driveWrites, c.writes) << c.weight;
    }
    // Limp: no spring, the force capped at the damper.
    EXPECT_EQ(s.joint->slerpDrive().positionSpring, 0.f);
    EXPECT_EQ(s.joint->slerpDrive().maximumForce, 100.f);
    // Reset forgets the last drive, so the same call with weight 0, otherwise skipped, writes
    // again and takes the count from 3 to 4.
    s.Reset();
    s.MuscleRotation(0, 1000, 100);
    EXPECT_EQ(s.driveWrites, 4);
    // The hips hang from nothing: never a spring.
    h.MuscleRotation(1, 1000, 100);
    EXPECT_EQ(h.joint->slerpDrive().positionSpring, 0.f);
    s.MuscleRotation(1, 1000, 100);
    // At full weight the spring passed in is multiplied by ten, so 1000 is written as 10000.
    EXPECT_EQ(s.joint->slerpDrive().positionSpring, 1000.f * 10);
}

TEST_F(Rig, ActivationUnpinsAndSnapsToTheAnimatedPose) {
    Initiate();
    ragdoll->SetActive(false);
    // The model moves while the ragdoll is off, so the bodies can reach the new place only through
    // activation: the hips bone, 1 m up, gives (3, 1, 2).
    model->transform().SetPosition({3, 0, 2});
    // Both weights start away from the values expected below, to show that activation sets them.
    ragdoll->pinWeight = 1;
    ragdoll->muscleWeight = 0.2f;
    ragdoll->SetActive(true);
    EXPECT_TRUE(ragdollObject->activeSelf());
    EXPECT_EQ(ragdoll->pinWeight, 0.f);
    EXPECT_EQ(ragdoll->muscleWeight, 1.f);
    EXPECT_TRUE(Near(hips->transform().position(), {3, 1, 2}));
    EXPECT_TRUE(Near(spine->transform().position(), {3, 1.3f, 2}));
    EXPECT_TRUE(Near(hips->velocity(), {0, 0, 0}));
    EXPECT_TRUE(fall->isAlive);
}

TEST_F(Rig, CollisionDetectionFollowsTheHeightAndTheHipsSpeedIsCapped) {
    auto* ground = SceneObject::Create("Ground");
    ground->layer = 10;
    // The box is 1 m high and centred at -0.5, so its top is at y = 0 and a row's height is the
    // model's height above ground.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    struct Case {
        float height;
        CollisionDetectionMode mode;
    };
    // Far, near and far again, so the mode has to switch in both directions on the same bodies.
    const Case cases[] = {{30, CollisionDetectionMode::Discrete}, {2, CollisionDetectionMode::ContinuousDynamic},
                          {500, CollisionDetectionMode::Discrete}};
    Initiate();
    for (const Case& c : cases) {
        model->transform().SetPosition({0, c.height, 0});
        ragdoll->SetActive(true);
        ragdoll->ApplyVelocity({40, 0, 0});
        rt.Step();
        EXPECT_EQ(hips->collisionDetectionMode(), c.mode) << c.height;
        EXPECT_EQ(spine->collisionDetectionMode(), c.mode) << c.height;
        // The whole body slows with the hips, so no limb drags them back above the cap within the step.
        EXPECT_LE(glm::length(hips->velocity()), 24.01f) << c.height;
        // The lower bound shows that 40 is cut down to the cap of 24 and not far below it.
        EXPECT_GT(glm::length(hips->velocity()), 23.5f) << c.height;
        EXPECT_LE(glm::length(spine->velocity()), 24.01f) << c.height;
    }
}

TEST_F(Rig, ImpactsLowerTheMuscleWeightAndKillOnce) {
    Initiate();
    ragdoll->SetActive(true);
    struct Case {
        const char* what;
        Vector3 v, n;
        float weightAfter;
    };
    // |v| * min(1, (v.n)^2) * 0.003 per unit of damage.
    const Case cases[] = {
        {"head-on 10", {0, -10, 0}, {0, 1, 0}, 1 - 10 * 0.003f},
        {"grazing", {10, 0, 0}, {0, 1, 0}, 1},
        {"soft 0.5", {0, -0.5f, 0}, {0, 1, 0}, 1 - 0.5f * 0.25f * 0.003f},
    };
    // Head-on, the squared dot product of 100 is capped at 1, leaving damage 10 and a loss of
    // 0.03. Grazing, the dot product is 0. The soft hit squares to 0.25, so its damage is 0.125.
    for (const Case& c : cases) {
        ragdoll->muscleWeight = 1;
        // The damage total carries over from hit to hit, so each row has to start from zero.
        fall->totalCollisionDamage = 0;
        fall->CollisionEnter(ragdoll->muscles[0], Hit(c.v, c.n));
        EXPECT_NEAR(ragdoll->muscleWeight, c.weightAfter, 1e-5f) << c.what;
    }
    // Two contacts in one frame: the second takes off the running total again.
    ragdoll->muscleWeight = 1;
    fall->totalCollisionDamage = 0;
    fall->CollisionEnter(ragdoll->muscles[0], Hit({0, -10, 0}, {0, 1, 0}));
    fall->CollisionEnter(ragdoll->muscles[1], Hit({0, -10, 0}, {0, 1, 0}));
    // The first hit brings the total to 10 and costs 0.03; the second brings it to 20 and costs
    // 0.06, which leaves 0.91.
    EXPECT_NEAR(ragdoll->muscleWeight, 1 - 10 * 0.003f - 20 * 0.003f, 1e-5f);
    EXPECT_EQ(deaths, 0);
    // A hard hit empties it: dead once, however many hits follow.
    for (int i = 0; i < 3; ++i) fall->CollisionEnter(ragdoll->muscles[0], Hit({0, -400, 0}, {0, 1, 0}));
    // The first of these hits raises the total to 420, worth 1.26 against the 0.91 left, so the
    // weight is held at 0 and does not go negative.
    EXPECT_EQ(ragdoll->muscleWeight, 0.f);
    EXPECT_FALSE(fall->isAlive);
    EXPECT_EQ(deaths, 1);
}

TEST_F(Rig, InstantKillAndMuscleContactsAndOutsideDeaths) {
    Initiate();
    ragdoll->SetActive(true);
    // Another muscle's collider is not an impact.
    auto* cb = hips->sceneObject().GetComponent<MuscleCollsionCallback>();
    ASSERT_NE(cb, nullptr);
    // The fixture adds no callback itself. The one found here points into the muscles vector, so
    // that vector must not be resized while callbacks are in use.
    EXPECT_EQ(cb->muscle(), &ragdoll->muscles[0]);
    cb->OnCollisionEnter(Hit({0, -50, 0}, {0, 1, 0}, &spine->sceneObject()));
    EXPECT_EQ(fall->totalCollisionDamage, 0.f);
    // Instant kill: the first real contact kills.
    fall->instantKillOnCollision = true;
    auto* rock = SceneObject::Create("Rock");
    rock->AddComponent<BoxCollider>();
    // By the normal formula this touch would cost only 0.1 * 0.01 * 0.003 = 0.000003, so the death
    // comes from the flag alone.
    cb->OnCollisionEnter(Hit({0, -0.1f, 0}, {0, 1, 0}, rock));
    EXPECT_EQ(ragdoll->muscleWeight, 0.f);
    EXPECT_EQ(deaths, 1);
    // A new activation lives again; a water-style death then more hits: still one death.
    ragdoll->SetActive(false);
    ragdoll->SetActive(true);
    EXPECT_TRUE(fall->isAlive);
    // Death from outside: the weight is emptied and Die is called without any impact.
    ragdoll->muscleWeight = 0;
    ragdoll->Die();
    cb->OnCollisionEnter(Hit({0, -50, 0}, {0, 1, 0}, rock));
    ragdoll->Die();
    // One death from the instant kill and one from this activation; the late hit and the second
    // Die add none.
    EXPECT_EQ(deaths, 2);
}

TEST_F(Rig, LyingStillForFifteenStepsKills) {
    Initiate();
    ragdoll->SetActive(true);
    fall->dieOnIdling = true;
    fall->idlePositionThreshold = 0.05f;
    fall->idleFrameThreshold = 15;
    // A kinematic body stays where it is put, so the only movement is the one made below.
    hips->SetIsKinematic(true);
    Vector3 p = hips->position();
    auto still = [&](int n) {
        // Calling the update directly makes each pass exactly one counted step.
        for (int i = 0; i < n; ++i) fall->OnFixedUpdate(0.02f);
    };
    still(14);
    EXPECT_EQ(deaths, 0);
    // A move of 0.2 is over the threshold of 0.05 and sets the count back to 0, so the 14 still
    // steps before it no longer help.
    hips->SetPosition(p + Vector3(0.2f, 0, 0));
    fall->OnFixedUpdate(0.02f);
    EXPECT_EQ(fall->idleFrameCount, 0);
    still(14);
    EXPECT_EQ(deaths, 0);
    // The fifteenth still step in a row is the one that kills.
    still(1);
    EXPECT_EQ(deaths, 1);
    still(30);
    EXPECT_EQ(deaths, 1);
}

TEST_F(Rig, ImpactSoundsAboveTwentyFiveAtMostOnceASecond) {
    auto light = AudioClip::Create("l", 100, 1, 22050), strong = AudioClip::Create("s", 100, 1, 22050);
    auto* source = ragdollObject->AddComponent<AudioSource>();
    fall->damageSFX = source;
    Initiate();
    ragdoll->SetActive(true);
    struct Frame {
        float damage;
        bool sounds;
    };
    // Damage 30, again at once (held back), 20 (too soft) and 30 after the second has passed.
    const Frame frames[] = {{30, true}, {30, false}, {20, false}, {30, true}};
    // Each gap is the time step handed to its own frame. By the fourth frame 0.5 + 1.0 = 1.5 s
    // have passed since the first sound, so the wait is over.
    const float gaps[] = {0.1f, 0.5f, 1.0f, 0};
    // The clips are read in pairs, light ones first; damage 30 has to pick from the second pair.
    fall->collsionClips = {light.get(), light.get(), strong.get(), strong.get()};
    // A negative time means no wait is running, so the first frame may sound.
    fall->damageSFXResetTime = -1;
    for (int i = 0; i < 4; ++i) {
        // The clip is cleared before each frame, so finding one afterwards means that a sound was
        // chosen.
        source->clip = nullptr;
        fall->totalCollisionDamage = frames[i].damage;
        fall->OnUpdate(gaps[i]);
        EXPECT_EQ(source->clip != nullptr, frames[i].sounds) << i;
        if (frames[i].sounds) {
            EXPECT_EQ(source->clip, strong.get());
        }
    }
    // Too few clips for the pair it reads: silent, no crash.
    for (size_t n : {0u, 1u, 3u}) {
        // Even three clips fall short, since the strong pair needs the third and the fourth.
        fall->collsionClips.assign(n, light.get());
        fall->damageSFXResetTime = -1;
        source->clip = nullptr;
        fall->totalCollisionDamage = 30;
        fall->OnUpdate(0.02f);
        EXPECT_EQ(source->clip, nullptr) << n;
    }
}

TEST_F(Rig, CriesRepeatASingleClipAndStopAtDeathOrWithNone) {
    // 2205 samples at 22050 Hz last a tenth of a second, so a cry is soon over and the next can
    // follow.
    auto cry = AudioClip::Create("cry", 2205, 1, 22050);
    auto* source = ragdollObject->AddComponent<AudioSource>();
    fall->screamSFX = source;
    Initiate();
    ragdoll->SetActive(true);
    fall->clips = {};
    rt.Steps(50);  // no clips: no cry, no crash
    EXPECT_EQ(source->clip, nullptr);
    // The ragdoll is off while the list is refilled, so the new activation starts with the clip in
    // place.
    ragdoll->SetActive(false);
    fall->clips = {cry.get()};
    ragdoll->SetActive(true);
    rt.Steps(45);
    EXPECT_EQ(source->clip, cry.get());
    ragdoll->Die();
    // Cleared after the death, so any later cry would set it again and be noticed.
    source->clip = nullptr;
    rt.Steps(30);
    EXPECT_EQ(source->clip, nullptr);
}

TEST_F(Rig, APausedFrameStoresNoNaN) {
    Initiate();
    ragdoll->SetActive(true);
    // A velocity found by dividing by the frame time would be 0 / 0 here. The second step would
    // also pick up any bad value stored by the first.
    rt.Step(0);
    rt.Step(0);
    for (const MuscleLite& m : ragdoll->muscles) {
        EXPECT_TRUE(std::isfinite(m.targetVelocity.x) && std::isfinite(m.targetVelocity.y)) << m.name;
        EXPECT_TRUE(std::isfinite(m.rigidbody->position().y)) << m.name;
    }
}

TEST_F(Rig, AMuscleWithMappingMultiplierZeroLeavesItsBoneAnimated) {
    Initiate();
    ragdoll->SetActive(true);
    ragdoll->muscles[1].mappingWeightMlp = 0;
    // The body is put far from its bone, so any mapping at all would show in the bone's position.
    spine->transform().SetPosition({5, 5, 5});
    ragdoll->Write();
    EXPECT_TRUE(Near(spineBone->localPosition(), {0, 0.3f, 0}));
    ragdoll->muscles[1].mappingWeightMlp = 1;
    // With the multiplier back at 1 the same call does move the bone, which proves that the check
    // above did not pass merely because Write had no effect.
    ragdoll->Write();
    EXPECT_FALSE(Near(spineBone->localPosition(), {0, 0.3f, 0}));
}

}  // namespace
