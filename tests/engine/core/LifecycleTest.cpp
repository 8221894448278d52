/*
 * Records the step methods the runtime calls on behaviours and compares their order with the
 * expected one. Recorder appends its id and the step's name to the shared list calls, which tests
 * clear before the part they measure. Adding a behaviour to an active object runs Awake and
 * OnEnable at once; Start and the per-frame steps come from rt.Step, and plain Destroy waits for
 * the end of a frame. The last tests cover application events and teardown, where destroy steps
 * themselves start, add and destroy things.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
std::vector<std::string> calls;

struct Recorder : Behaviour {
    std::string id = "r";
    bool destroyInAwake = false;
    void Awake() override {
        calls.push_back(id + ".Awake");
        // Must stay the last statement: the call tears down this behaviour's own object, so no
        // member may be touched after it.
        if (destroyInAwake) DestroyImmediate(&sceneObject());
    }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
    void Update() override { calls.push_back(id + ".Update"); }
    void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    // The list outlives a test, so without this the entries of the previous one would upset the
    // comparisons.
    void SetUp() override { calls.clear(); }
    test::Runtime rt;
};
}  // namespace

TEST_F(Lifecycle, StepsRunInFrameOrder) {
    auto* r = SceneObject::Create("a")->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    // Start runs in the first frame, ahead of FixedUpdate, and this 0.02 s step holds exactly one
    // fixed update.
    rt.Step(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    calls.clear();
    r->SetEnabled(false);
    r->SetEnabled(true);
    // Destroy queues the object, so neither OnDisable nor OnDestroy is added here. The next frame
    // still runs its updates and then both of these, and Start is not repeated after the
    // re-enabling.
    Destroy(&r->sceneObject());
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
    calls.clear();
    rt.Step(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable",
                                               "r.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForFirstActivation) {
    auto* o = SceneObject::Create("a");
    o->SetActive(false);
    o->AddComponent<Recorder>();
    rt.Step();
    EXPECT_TRUE(calls.empty());
    o->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, ChildOfInactiveParentWaitsToo) {
    auto* parent = SceneObject::Create("p");
    parent->SetActive(false);
    auto* child = SceneObject::Create("c", &parent->transform());
    child->AddComponent<Recorder>();
    // activeSelf is the object's own flag, while activeInHierarchy also depends on the parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(Lifecycle, StartWaitsForFirstEnabledFrame) {
    auto* r = SceneObject::Create("a")->AddComponent<Recorder>();
    // Awake and OnEnable have already run by now; being disabled before the first frame is what
    // holds Start back.
    r->SetEnabled(false);
    rt.Steps(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 0);
    r->SetEnabled(true);
    rt.Step();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 1);
    rt.Steps(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 1);
}

TEST_F(Lifecycle, DestroyImmediateFromOwnAwake) {
    auto* o = SceneObject::Create("a");
    Ref<SceneObject> ref(o);
    auto* added = o->AddComponent<Recorder>();
    (void)added;
    // Add a second one that destroys the object during its creation step.
    calls.clear();
    auto* o2 = SceneObject::Create("b");
    Ref<SceneObject> ref2(o2);
    // Inactive while the recorder is added, so that Awake waits until destroyInAwake is set; on an
    // active object AddComponent would run it too early.
    o2->SetActive(false);
    auto* r = o2->AddComponent<Recorder>();
    r->destroyInAwake = true;
    o2->SetActive(true);
    EXPECT_FALSE(ref2);
    // The object dies inside Awake, before it was enabled, so there is no OnEnable and no matching
    // OnDisable, yet OnDestroy still runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnDestroy"}));
    rt.Step();
    EXPECT_TRUE(ref);
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
    struct Killer : Behaviour {
        Ref<SceneObject> target;
        bool seenAlive = false;
        void Update() override {
            if (!target) return;
            Destroy(target.Get());
            // Read after Destroy in the same Update: the target lives until the frame ends, so the
            // reference still holds.
            seenAlive = static_cast<bool>(target);
        }
    };
    auto* victim = SceneObject::Create("victim");
    auto* k = SceneObject::Create("k")->AddComponent<Killer>();
    k->target = Ref<SceneObject>(victim);
    rt.Step();
    EXPECT_TRUE(k->seenAlive);
    EXPECT_FALSE(k->target);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime) {
    auto* o = SceneObject::Create("a");
    Ref<SceneObject> ref(o);
    Destroy(o, 0.5f);
    // Twenty steps of 0.02 s make 0.4 s, short of the 0.5 s delay; ten more make 0.6 s.
    rt.Steps(20, 0.02);
    EXPECT_TRUE(ref);
    rt.Steps(10, 0.02);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, BehavioursRunInCreationOrder) {
    for (auto id : {"a", "b", "c"}) SceneObject::Create(id)->AddComponent<Recorder>()->id = id;
    // Drops the Awake and OnEnable entries, which were recorded under the default id because
    // AddComponent runs those steps before id is assigned.
    calls.clear();
    rt.Step(0.001);
    std::vector<std::string> updates;
    for (auto& c : calls)
        if (c.ends_with(".Update")) updates.push_back(c);
    EXPECT_EQ(updates, (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
}

TEST(ApplicationEvents, PauseAndQuitReachActiveBehaviours) {
    struct Listener : Behaviour {
        std::vector<std::string> got;
        void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { got.push_back("quit"); }
    };
    test::Runtime rt;
    auto* on = SceneObject::Create("on")->AddComponent<Listener>();
    auto* offObj = SceneObject::Create("off");
    auto* off = offObj->AddComponent<Listener>();
    offObj->SetActive(false);
    rt.runtime().RaisePause(true);
    rt.runtime().RaisePause(false);
    rt.runtime().RaiseQuit();
    rt.runtime().RaiseQuit();  // once only
    EXPECT_EQ(on->got, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(off->got.empty());
}

namespace {
Routine Spin() {
    for (;;) co_await NextFrame();
}
// Stays busy through teardown: it has a routine that does not end, starts another while being
// disabled, and destroys a sibling from OnDestroy.
struct Untidy : Behaviour {
    // Static, so the count can still be read after the runtime and its objects are gone; the test
    // has to reset it first.
    static inline int destroyed = 0;
    void Start() override { StartRoutine(Spin()); }
    void OnDisable() override { StartRoutine(Spin()); }
    void OnDestroy() override {
        ++destroyed;
        if (auto* other = sceneObject().GetComponent<Recorder>()) DestroyImmediate(other);
    }
};
}  // namespace

TEST(Teardown, EndingTheRuntimeRunsDestroyStepsOfBusyBehaviours) {
    Untidy::destroyed = 0;
    {
        test::Runtime rt;
        auto* o = SceneObject::Create("busy");
        o->AddComponent<Untidy>();
        o->AddComponent<Recorder>();
        auto* kept = SceneObject::Create("kept");
        kept->AddComponent<Untidy>();
        // Surviving scene loads does not mean surviving the runtime: this object is destroyed with
        // it too, which brings the count to 2.
        DontDestroyOnLoad(kept);
        rt.Steps(3);
    }
    EXPECT_EQ(Untidy::destroyed, 2);
}

TEST(Teardown, DestroyStepsMayReachForSiblingsAndThemselves) {
    struct Reacher : Behaviour {
        int* disables = nullptr;
        void OnDisable() override {
            ++*disables;
            DestroyImmediate(this);                         // already going: ignored
            sceneObject().AddComponent<Recorder>()->id = "late";  // added to a dying object
        }
        void OnDestroy() override {
            if (auto* r = sceneObject().GetComponent<Recorder>()) DestroyImmediate(r);
        }
    };
    calls.clear();
    test::Runtime rt;
    int disables = 0;
    auto* o = SceneObject::Create("o");
    auto* reacher = o->AddComponent<Reacher>();
    // OnDisable writes through this pointer, so it must be set before anything disables the
    // behaviour.
    reacher->disables = &disables;
    o->AddComponent<Recorder>();
    Ref<SceneObject> ref(o);
    // Destroying the component alone leaves its object alive. The second Reacher then goes through
    // the same steps as part of destroying the whole object, which brings disables to 2.
    DestroyImmediate(reacher);
    EXPECT_EQ(disables, 1);
    EXPECT_TRUE(ref);
    auto* again = o->AddComponent<Reacher>();
    again->disables = &disables;
    DestroyImmediate(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(disables, 2);
}
