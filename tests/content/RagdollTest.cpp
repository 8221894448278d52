#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/characters/CharacterContent.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"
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

Dummy Spawn(const std::string& character, Vector3 at) {
    Dummy d;
    SceneObject* tpl = Templates::Find(character);
    if (!tpl) return d;
    d.model = Instantiate(*tpl);
    d.model->transform().SetPosition(at);
    auto* config = d.model->GetComponent<TPSConfig>();
    if (!config || !config->ragdollPrefab.Get()) return d;
    d.ragdoll = Instantiate(config->ragdollPrefab->sceneObject())->GetComponent<RagdollController>();
    d.ragdoll->targetRoot = &d.model->transform();
    d.ragdoll->targetAnimator = config->animator;
    d.ragdoll->Initiate();
    d.ragdoll->SetActive(false);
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
    float jointGap;  // worst stretch of a joint allowed over the run
};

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
        {"dropped from 10 m", {0, 10, 0}, {0, 0, 0}, 0.1f},
        // The wall stops the chest first: the limbs stretch their joints for a step or two.
        {"thrown at 40 m/s into a wall", {0, 1, 0}, {40, 0, 0}, 0.2f},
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
        float worstGap = 0, lateSpeed = 0;
        for (int step = 0; step < 250; ++step) {
            rt.Step();
            for (const MuscleLite& m : d.ragdoll->muscles) {
                ASSERT_TRUE(Finite(m.rigidbody->position())) << c.what << " " << m.name << " step " << step;
                ASSERT_TRUE(Finite(m.rigidbody->velocity())) << c.what << " " << m.name;
                ASSERT_TRUE(Finite(m.target->position())) << c.what << " " << m.name;
                if (step >= 225) lateSpeed = std::max(lateSpeed, glm::length(m.rigidbody->velocity()));
            }
            worstGap = std::max(worstGap, WorstJointGap(*d.ragdoll));
        }
        EXPECT_LT(worstGap, c.jointGap) << c.what;
        EXPECT_LE(probe->fastest, 24.01f) << c.what;
        EXPECT_LT(lateSpeed, 0.5f) << c.what;
        EXPECT_LT(hips->position().y, 0.6f) << c.what;
        EXPECT_GT(hips->position().y, 0.f) << c.what;
        EXPECT_LT(hips->position().x, 8.6f) << c.what;
        DestroyImmediate(&d.ragdoll->sceneObject());
        DestroyImmediate(d.model);
        DestroyImmediate(&probe->sceneObject());
    }
}

}  // namespace
