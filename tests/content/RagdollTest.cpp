/*
 * Throws ragdolls about in a bare physics world of one ground slab and one wall, and checks that
 * they stay finite, hold together at the joints and calm down. Spawn pairs a character model with
 * its ragdoll; a test then activates the ragdoll and steps the runtime, reading the muscles after
 * each step. WorstJointGap turns the state of the joints into one number, whose maximum over the
 * run is held against kJointGiven. The hips, muscle 0, stand for the whole body where height,
 * distance or speed is judged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/characters/CharacterContent.hpp"
#include "content/characters/RagdollContent.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/BehaviourFallLite.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Block(const char* name, Vector3 center, Vector3 size) {
    auto* o = SceneObject::Create(name);
    o->layer = GameLayers::Ground;
    o->transform().SetPosition(center);
    o->AddComponent<BoxCollider>()->SetSize(size);
}

// A character and its ragdoll, set up the way the play modes do.
struct Dummy {
    SceneObject* model = nullptr;
    RagdollController* ragdoll = nullptr;
};

// An unknown character gives a Dummy with null pointers, so callers assert on ragdoll before using
// it.
Dummy Spawn(const std::string& character, Vector3 at) {
    Dummy d;
    SceneObject* tpl = Templates::Find(character);
    if (!tpl) return d;
    d.model = Instantiate(*tpl);
    d.model->transform().SetPosition(at);
    d.ragdoll = content::SpawnRagdoll(*d.model);
    return d;
}

// The largest distance of a muscle from the point where its joint holds it on its parent.
float WorstJointGap(const RagdollController& r) {
    float worst = 0;
    for (const MuscleLite& m : r.muscles) {
        ConfigurableJoint* j = m.joint.Get();
        if (!j || !j->connectedBody()) continue;
        Vector3 held = j->connectedBody()->transform().TransformPoint(j->connectedAnchor());
        worst = std::max(worst, glm::length(j->transform().TransformPoint(j->anchor()) - held));
    }
    return worst;
}

class RagdollFall : public ::testing::Test {
protected:
    void SetUp() override {
        content::InstallCharacters();
        // The slab is 1 thick around y = -0.5, so its top is at y = 0. The wall is 1 thick around
        // x = 9, so the face towards the origin is at x = 8.5. The limits in the tests build on
        // these two planes.
        Block("Ground", {0, -0.5f, 0}, {60, 1, 60});
        Block("Wall", {9, 2, 0}, {1, 6, 20});
    }
    test::Runtime rt;
};

TEST_F(RagdollFall, EveryCharacterHasARagdollWithElevenMuscles) {
    for (const char* name : {"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"}) {
        Dummy d = Spawn(name, {0, 0, 0});
        ASSERT_NE(d.ragdoll, nullptr) << name;
        EXPECT_EQ(d.ragdoll->muscles.size(), 11u);
        for (const MuscleLite& m : d.ragdoll->muscles) {
            EXPECT_TRUE(m.initiated) << name << " " << m.name;
            EXPECT_EQ(m.transform->sceneObject().tag, "Muscle");
        }
        EXPECT_EQ(d.ragdoll->colliders.size(), 11u);
    }
}

struct FallCase {
    const char* what;
    Vector3 start;
    Vector3 velocity;
};

// How far a locked joint may give for a step under a hard impact before the solver pulls it back.
constexpr float kJointGiven = 0.1f;

// Runs after the ragdoll in each fixed step: the hips speed the step starts from.
class HipsProbe : public Behaviour {
public:
    Ref<Rigidbody> hips;
    float fastest = 0;
    void FixedUpdate() override {
        if (hips.Get()) fastest = std::max(fastest, glm::length(hips->velocity()));
    }
};

TEST_F(RagdollFall, DroppedOrThrownItStaysJointedAndComesToRest) {
    const FallCase cases[] = {
        {"dropped from 10 m", {0, 10, 0}, {0, 0, 0}},
        {"thrown at 40 m/s into a wall", {0, 1, 0}, {40, 0, 0}},
    };
    for (const FallCase& c : cases) {
        Dummy d = Spawn("TPS_Spider", c.start);
        ASSERT_NE(d.ragdoll, nullptr);
        d.ragdoll->SetActive(true);
        d.ragdoll->ApplyVelocity(c.velocity);
        Rigidbody* hips = d.ragdoll->muscles[0].rigidbody.Get();
        ASSERT_NE(hips, nullptr);
        auto* probe = SceneObject::Create("Probe")->AddComponent<HipsProbe>();
        probe->hips = hips;
        float worstGap = 0, lateSpeed = 0, fastestAfterStep = 0;
        // Finiteness is checked in every step, so a failure names the muscle and the step where
        // the values first went bad. Late speed is gathered only over the last 25 of the 250
        // steps, when the body should be lying still.
        for (int step = 0; step < 250; ++step) {
            rt.Step();
            fastestAfterStep = std::max(fastestAfterStep, glm::length(hips->velocity()));
            for (const MuscleLite& m : d.ragdoll->muscles) {
                ASSERT_TRUE(Finite(m.rigidbody->position())) << c.what << " " << m.name << " step " << step;
                ASSERT_TRUE(Finite(m.rigidbody->velocity())) << c.what << " " << m.name;
                ASSERT_TRUE(Finite(m.target->position())) << c.what << " " << m.name;
                if (step >= 225) lateSpeed = std::max(lateSpeed, glm::length(m.rigidbody->velocity()));
            }
            worstGap = std::max(worstGap, WorstJointGap(*d.ragdoll));
        }
        EXPECT_LT(worstGap, kJointGiven) << c.what;
        // The throw is 40 m/s, yet the hips may start no step faster than about 24, so this checks
        // that the speed is limited. The next reading is taken after the whole step and gets
        // slightly more room.
        EXPECT_LE(probe->fastest, 24.01f) << c.what;
        EXPECT_LE(fastestAfterStep, 24.05f) << c.what;
        EXPECT_LT(lateSpeed, 0.5f) << c.what;
        // Above 0 means the hips did not sink through the slab, and below 0.6 means the body is
        // down, not upright.
        EXPECT_LT(hips->position().y, 0.6f) << c.what;
        EXPECT_GT(hips->position().y, 0.f) << c.what;
        // The wall's face is at 8.5, so the hips may press in by at most 0.1 and cannot have gone
        // through.
        EXPECT_LT(hips->position().x, 8.6f) << c.what;
        // The ragdoll, the model and the probe are separate objects and each is destroyed, so the
        // next case starts with only the ground and the wall.
        DestroyImmediate(&d.ragdoll->sceneObject());
        DestroyImmediate(d.model);
        DestroyImmediate(&probe->sceneObject());
    }
}

TEST_F(RagdollFall, TenPiledAtOnceStayJointedAndSettle) {
    const char* names[] = {"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"};
    std::vector<Dummy> pile;
    for (int i = 0; i < 10; ++i) {
        // Stacked over one spot, each a little turned and offset, so they land on one another.
        Dummy d = Spawn(names[i % 4], {0.25f * float(i % 3), 0.5f + 1.1f * float(i), 0.2f * float(i % 2)});
        ASSERT_NE(d.ragdoll, nullptr);
        d.model->transform().SetRotation(Quat::Euler(0, 37.f * float(i), 0));
        d.ragdoll->SetActive(true);
        pile.push_back(d);
    }
    float worstGap = 0, lateHipsSpeed = 0;
    for (int step = 0; step < 300; ++step) {
        rt.Step();
        for (const Dummy& d : pile) {
            for (const MuscleLite& m : d.ragdoll->muscles)
                ASSERT_TRUE(Finite(m.rigidbody->position()) && Finite(m.rigidbody->velocity()))
                    << m.name << " step " << step;
            // The survivors writhe on the ground, so their hips only calm down.
            if (step >= 275) lateHipsSpeed = std::max(lateHipsSpeed, glm::length(d.ragdoll->muscles[0].rigidbody->velocity()));
            worstGap = std::max(worstGap, WorstJointGap(*d.ragdoll));
        }
    }
    EXPECT_LT(worstGap, kJointGiven);
    EXPECT_LT(lateHipsSpeed, 1.f);
    for (const Dummy& d : pile) {
        float y = d.ragdoll->muscles[0].rigidbody->position().y;
        EXPECT_GT(y, 0.f) << "fell through the ground";
        // With starts up to 10.4 high, hips below 3 show that the stack has collapsed.
        EXPECT_LT(y, 3.f) << "left standing on the pile";
        // Multiplying by (1, 0, 1) drops the height, which leaves the horizontal distance from the
        // spot the pile was stacked over.
        EXPECT_LT(glm::length(d.ragdoll->muscles[0].rigidbody->position() * Vector3(1, 0, 1)), 4.f) << "flung off";
    }
}

}  // namespace
