/*
 * Loads small test scenes and checks which objects live on. A load replaces the old scene's
 * objects with those the registered builder creates, apart from the ones marked with
 * DontDestroyOnLoad. Asked of the runtime between frames it happens at once; asked for from Update
 * it waits for the end of the frame, and an asynchronous load can be held until activation is
 * allowed. Tests that use these scenes call RegisterTestScenes first.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
struct Marker : Behaviour {
    std::string label;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// Scene builders made by the tests; indices above the game's own.
void RegisterTestScenes() {
    // Several tests run this in one process, so registering the same index again has to be
    // accepted.
    SceneManager::Register(90, "TestA", [](Scene&) {
        auto* a = SceneObject::Create("A1");
        a->AddComponent<Marker>()->label = "A1";
        auto* inactive = SceneObject::Create("A2");
        inactive->AddComponent<Marker>()->label = "A2";
        // Switched off after its Marker was added, yet that Marker's Awake has not run: creation
        // steps wait until the builder is done.
        inactive->SetActive(false);
    });
    SceneManager::Register(91, "TestB", [](Scene&) {
        SceneObject::Create("B1")->AddComponent<Marker>()->label = "B1";
    });
}
}  // namespace

TEST(Scenes, LoadReplacesObjectsButKeepsSurvivors) {
    RegisterTestScenes();
    test::Runtime rt;
    rt.runtime().LoadScene(90);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 90);
    auto* a1 = FindFirstObjectOfType<Marker>();
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->label, "A1");
    EXPECT_EQ(a1->awakes, 1);
    auto* keeper = SceneObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    Ref<Marker> a1Ref(a1);
    rt.runtime().LoadScene("TestB");
    EXPECT_FALSE(a1Ref);
    EXPECT_EQ(SceneObject::Find("keeper"), keeper);
    // The keeper has no Marker, so the first match comes from the new scene.
    EXPECT_EQ(FindFirstObjectOfType<Marker>()->label, "B1");
}

TEST(Scenes, FindFirstWithAndWithoutInactive) {
    RegisterTestScenes();
    test::Runtime rt;
    rt.runtime().LoadScene(90);
    auto all = FindObjectsOfType<Marker>(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->label, "A2");
    EXPECT_EQ(all[1]->awakes, 0);  // inactive from the start: no creation step yet
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    // Objects kept across loads come first, as the oldest scene.
    auto* kept = SceneObject::Create("kept");
    kept->AddComponent<Marker>()->label = "kept";
    DontDestroyOnLoad(kept);
    EXPECT_EQ(FindFirstObjectOfType<Marker>()->label, "kept");
}

TEST(Scenes, LoadDuringFrameHappensAtItsEnd) {
    RegisterTestScenes();
    test::Runtime rt;
    struct Loader : Behaviour {
        bool stillHere = false;
        void Update() override {
            SceneManager::LoadScene(91);
            stillHere = SceneObject::Find("loader") != nullptr;
        }
    };
    auto* loader = SceneObject::Create("loader")->AddComponent<Loader>();
    Ref<Loader> ref(loader);
    rt.Step();
    EXPECT_FALSE(ref);
    EXPECT_NE(SceneObject::Find("B1"), nullptr);
}

TEST(Scenes, AsyncLoadReportsProgressAndHolds) {
    RegisterTestScenes();
    test::Runtime rt;
    auto op = SceneManager::LoadSceneAsync(90);
    // Set before the first step, so the load stops at 0.9 and builds nothing during the six frames
    // below.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&] { completed = true; };
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        rt.Step();
        progress.push_back(op->progress);
    }
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneObject::Find("A1"), nullptr);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    op->allowSceneActivation = true;
    // One more step is enough to build the scene, bring progress to 1 and run the completed
    // callback.
    rt.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_NE(SceneObject::Find("A1"), nullptr);
}

TEST(Scenes, UnknownSceneIsAnError) {
    test::Runtime rt;
    rt.runtime().LoadScene(77);
    EXPECT_TRUE(rt.logs().Contains("77", LogLevel::Error));
    // A failed request still returns an operation, already done, so code that polls isDone does
    // not wait forever.
    auto op = SceneManager::LoadSceneAsync(77);
    EXPECT_TRUE(op->isDone);
}
