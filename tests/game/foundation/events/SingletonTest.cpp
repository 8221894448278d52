/*
 * Checks the lifetime rules of three singleton bases: who becomes the instance, what happens to
 * duplicates and what survives a scene load. Small classes in the anonymous namespace each vary
 * one rule. The fixture registers one scene that builds its own KeptService and one empty scene,
 * so loading them shows duplicates being removed and unkept objects dying.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "game/foundation/events/SingletonFixture.hpp"
#include "game/foundation/Tarnel/PersistentSingleton.hpp"
#include "game/foundation/Tarnel/Singleton.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
class KeptService : public SingletonFixture<KeptService> {};

class SceneService : public SingletonFixture<SceneService> {
public:
    // Set in the constructor so that the value is in place before AddComponent runs Awake.
    SceneService() { dontDestroyOnLoad = false; }
};

// Replaces the creation step without calling the base one.
class OwnAwakeService : public SingletonFixture<OwnAwakeService> {
public:
    void Awake() override { ++awoken; }
    int awoken = 0;
};

class Finder : public Tarnel::Singleton<Finder> {};

class Keeper : public Tarnel::PersistentSingleton<Keeper>, public Tarnel::ICanInit {
public:
    void Init() override { ++inits; }
    // Static, so it counts Init calls over all instances and has to be zeroed in SetUp.
    static inline int inits = 0;
};

constexpr int kSceneA = 91;
constexpr int kSceneB = 92;

struct SingletonTest : ::testing::Test {
    void SetUp() override {
        Keeper::inits = 0;
        SceneManager::Register(kSceneA, "SingletonA", [this](Scene&) {
            SceneObject::Create("Kept copy")->AddComponent<KeptService>();
            // Records whether the copy is already the instance while the scene is still being
            // built; the test expects that it is not.
            existedWhileBuilding = KeptService::IsInstanceExisting();
        });
        SceneManager::Register(kSceneB, "SingletonB", [](Scene&) {});
    }
    test::Runtime rt;
    // Starts as true, so a builder that did not run would fail the EXPECT_FALSE.
    bool existedWhileBuilding = true;
};
}  // namespace

TEST_F(SingletonTest, InstanceCreatesOneObjectNamedAfterTheClass) {
    EXPECT_FALSE(KeptService::IsInstanceExisting());
    KeptService* first = KeptService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name, "KeptService");
    EXPECT_TRUE(KeptService::IsInstanceExisting());
    EXPECT_EQ(KeptService::Instance(), first);
    EXPECT_EQ(FindObjectsOfType<KeptService>().size(), 1u);
    // Kept across scene loads.
    SceneManager::LoadScene(kSceneB);
    EXPECT_EQ(KeptService::Instance(), first);
}

TEST_F(SingletonTest, ACopyInALoadedSceneRemovesItself) {
    SceneManager::LoadScene(kSceneA);
    EXPECT_FALSE(existedWhileBuilding);
    KeptService* kept = KeptService::Instance();
    EXPECT_EQ(kept->sceneObject().name, "Kept copy");
    // Cleared so that the duplicate message must come from the second load.
    rt.logs().Clear();
    SceneManager::LoadScene(kSceneA);
    auto all = FindObjectsOfType<KeptService>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], kept);
    EXPECT_TRUE(rt.logs().Contains("Duplicate Singleton: Destroy Kept copy"));
    // Both copies had the same name, so the lookup also shows that the newcomer is the one
    // removed.
    EXPECT_EQ(SceneObject::Find("Kept copy"), &kept->sceneObject());
}

TEST_F(SingletonTest, OneNotKeptDiesWithItsSceneAndIsMadeAgain) {
    SceneService* first = SceneService::Instance();
    // Taken before the load destroys the object. Ids are compared later because a new object could
    // reuse the old address.
    int firstId = first->GetInstanceID();
    SceneManager::LoadScene(kSceneB);
    EXPECT_FALSE(SceneService::IsInstanceExisting());
    SceneService* second = SceneService::Instance();
    EXPECT_NE(second->GetInstanceID(), firstId);
}

TEST_F(SingletonTest, AnOwnCreationStepIsRegisteredOnlyByTheFirstLookup) {
    auto* placed = SceneObject::Create("Placed")->AddComponent<OwnAwakeService>();
    EXPECT_EQ(placed->awoken, 1);
    // The override skips the base step that registers the instance, so nothing is registered until
    // Instance() searches the scene and finds the first object.
    EXPECT_FALSE(OwnAwakeService::IsInstanceExisting());
    SceneObject::Create("Second")->AddComponent<OwnAwakeService>();  // no duplicate removal
    EXPECT_EQ(FindObjectsOfType<OwnAwakeService>().size(), 2u);
    EXPECT_EQ(OwnAwakeService::Instance(), placed);
    EXPECT_TRUE(OwnAwakeService::IsInstanceExisting());
}

TEST_F(SingletonTest, FrameworkSingletons) {
    EXPECT_EQ(Finder::I(), nullptr);
    auto* finder = SceneObject::Create("Finder A")->AddComponent<Finder>();
    SceneObject::Create("Finder B")->AddComponent<Finder>();
    EXPECT_TRUE(rt.logs().Contains("2 instances of Finder destroy 1", LogLevel::Error));
    // The surplus Finder is gone after a frame step, and the one added first stays.
    rt.Step();
    EXPECT_EQ(FindObjectsOfType<Finder>().size(), 1u);
    EXPECT_EQ(Finder::I(), finder);

    auto* parent = SceneObject::Create("Parent");
    auto* keeperObject = SceneObject::Create("Keeper", &parent->transform());
    auto* keeper = keeperObject->AddComponent<Keeper>();
    // Keeper leaves its parent and becomes a root object, so it does not depend on Parent
    // surviving the load.
    EXPECT_EQ(keeperObject->transform().parent(), nullptr);
    EXPECT_EQ(Keeper::inits, 1);
    EXPECT_EQ(Keeper::I(), keeper);
    // Awake already ran Init, and asking for I() must not run it again.
    EXPECT_EQ(Keeper::inits, 1);
    SceneManager::LoadScene(kSceneB);
    EXPECT_EQ(Keeper::IRaw(), keeper);
    DestroyImmediate(keeperObject);
    // Destroying the instance clears the static state too, so no stale pointer is left behind.
    EXPECT_FALSE(Keeper::initialized);
    EXPECT_EQ(Keeper::IRaw(), nullptr);
}
