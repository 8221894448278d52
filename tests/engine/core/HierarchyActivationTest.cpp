/*
 * Checks what components may rely on when a hierarchy turns active or inactive, and how handles
 * behave as arguments to Instantiate and Destroy. A small car of a root, an axle and two wheels is
 * woken along four engine paths, and its components log what they see from inside their callbacks.
 * The same log is expected each time, so the paths must agree on order and on what already reads
 * as active. Later tests cover deactivation, a child switched off during its parent's Awake, and
 * empty handles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// Never finishes, so a started routine stays in the scheduler's count until the test reads it.
Routine Idle() {
    for (;;) co_await NextFrame();
}

// The root looks up its wheels and starts a routine on one of them, as a car does in its creation step.
struct CarRoot : Behaviour {
    std::vector<std::string> seen;
    void Awake() override { Check("Awake"); }
    void OnEnable() override { Check("OnEnable"); }
    // Defined after Wheel, because looking up wheels and starting a routine on one needs the
    // complete type.
    void Check(const std::string& step);
};

// A wheel below the root: checks that everything above it reads active at its own callbacks.
struct Wheel : Behaviour {
    void Awake() override { Check("Awake"); }
    void OnEnable() override { Check("OnEnable"); }
    void Check(const std::string& step) {
        // Reports into the list of its own car, so a copy reports into the copy's.
        auto& seen = transform().root().sceneObject().GetComponent<CarRoot>()->seen;
        // Walks from the wheel itself through the axle to the root. An ancestor that still reads
        // inactive adds a line, which breaks the comparison with the expected list.
        for (const Transform* t = &transform(); t; t = t->parent())
            if (!t->sceneObject().activeInHierarchy()) seen.push_back("wheel." + step + " above inactive");
        seen.push_back("wheel." + step);
    }
};

void CarRoot::Check(const std::string& step) {
    auto wheels = GetComponentsInChildren<Wheel>();
    seen.push_back(step + " wheels " + std::to_string(wheels.size()));
    // The wheel has not had its own Awake at this point, yet it must already accept a routine. A
    // refusal is logged in place of a success.
    if (!wheels.empty()) seen.push_back(step + (wheels[0]->StartRoutine(Idle()) ? " routine" : " refused"));
}

SceneObject* BuildCar(SceneObject* root, std::vector<std::string>*& seenOut) {
    auto* car = root->AddComponent<CarRoot>();
    // Points into the component itself, so it is good only while this car exists.
    seenOut = &car->seen;
    // The axle puts the wheels two levels down, so a path that activated direct children alone
    // would be noticed.
    auto* axle = SceneObject::Create("axle", &root->transform());
    for (const char* name : {"wheelL", "wheelR"})
        SceneObject::Create(name, &axle->transform())->AddComponent<Wheel>();
    return root;
}

// The root finishes both its steps before any wheel begins, and each wheel is awake and enabled
// before the next one starts.
const std::vector<std::string> expected = {
    "Awake wheels 2",  "Awake routine",  "OnEnable wheels 2", "OnEnable routine", "wheel.Awake",
    "wheel.OnEnable", "wheel.Awake",    "wheel.OnEnable"};

struct Entry {
    const char* name;
    // Makes the car's hierarchy active by one of the engine's paths; returns its root.
    std::function<SceneObject*(std::vector<std::string>*&)> activate;
};

class Activation : public ::testing::TestWithParam<Entry> {
protected:
    // Built before the test body runs, so the activate functions can create objects in it.
    test::Runtime rt;
};
}  // namespace

TEST_P(Activation, WholeSubtreeReadsActiveAtEveryCallback) {
    std::vector<std::string>* seen = nullptr;
    SceneObject* root = GetParam().activate(seen);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(seen, nullptr);
    // A copy reports into its own list.
    if (auto* car = root->GetComponent<CarRoot>()) seen = &car->seen;
    EXPECT_EQ(*seen, expected);
    // The root starts one routine in Awake and one in OnEnable, both on the first wheel. A
    // template must add none.
    EXPECT_EQ(rt.runtime().routines().Count(), 2u);
    EXPECT_FALSE(rt.logs().Contains("inactive", LogLevel::Warning));
}

// The entry's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, Activation,
    ::testing::Values(
        Entry{"SetActive",
              [](std::vector<std::string>*& seen) {
                  auto* root = SceneObject::Create("car");
                  // Switched off before the parts are added. On an active root, CarRoot would wake
                  // as soon as it was added and find no wheels.
                  root->SetActive(false);
                  BuildCar(root, seen);
                  root->SetActive(true);
                  return root;
              }},
        Entry{"Reparent",
              [](std::vector<std::string>*& seen) {
                  auto* holder = SceneObject::Create("holder");
                  // Here the car itself stays switched on and is inactive only through its holder.
                  holder->SetActive(false);
                  auto* root = SceneObject::Create("car", &holder->transform());
                  BuildCar(root, seen);
                  // Moving to the top level removes the inactive parent, which alone must wake the
                  // whole car.
                  root->transform().SetParent(nullptr);
                  return root;
              }},
        Entry{"Instantiate",
              [](std::vector<std::string>*& seen) {
                  // seen still refers to the template's list here; the test body switches to the
                  // copy's list afterwards.
                  auto* tpl = BuildCar(Templates::Create("car"), seen);
                  auto* copy = Instantiate(*tpl);
                  EXPECT_TRUE(seen->empty());  // the template itself never wakes
                  return copy;
              }},
        Entry{"InstantiateByRef",
              [](std::vector<std::string>*& seen) {
                  auto* tpl = BuildCar(Templates::Create("car"), seen);
                  return Instantiate(Ref<SceneObject>(tpl), Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
              }}),
    [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.name); });

namespace {
struct Tracker : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void OnDisable() override {
        // Looks at the first child only. The count is tested first, so an object without children
        // never asks for one.
        bool childActive = transform().childCount() > 0 && transform().GetChild(0)->sceneObject().activeInHierarchy();
        log->push_back(id + ".OnDisable" + (childActive ? " child still active" : ""));
    }
};
}  // namespace

TEST(Activation, DeactivationMarksTheSubtreeBeforeDisableSteps) {
    test::Runtime rt;
    std::vector<std::string> log;
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("child", &root->transform());
    auto* a = root->AddComponent<Tracker>();
    // Set after AddComponent, which is early enough because the log is first used in OnDisable.
    a->log = &log;
    a->id = "root";
    auto* b = child->AddComponent<Tracker>();
    b->log = &log;
    b->id = "child";
    root->SetActive(false);
    // The parent is disabled first, but by then its child must already read inactive, or the first
    // entry would carry the longer text.
    EXPECT_EQ(log, (std::vector<std::string>{"root.OnDisable", "child.OnDisable"}));
}

namespace {
struct Parent : Behaviour {
    Ref<SceneObject> child;
    // Runs during Instantiate, before the child has had its own turn to wake.
    void Awake() override { child->SetActive(false); }
};
// The unnamed namespace keeps this type apart from the Counter in the frame loop tests.
struct Counter : Behaviour {
    int awakes = 0;
    void Awake() override { ++awakes; }
};
}  // namespace

TEST(Activation, ParentMayDeactivateAChildInItsCreationStep) {
    test::Runtime rt;
    auto* tpl = Templates::Create("t");
    auto* child = SceneObject::Create("child", &tpl->transform());
    child->AddComponent<Counter>();
    // The handle names the template's child. In the copy it must lead to the copied child, or
    // copyChild would stay active.
    tpl->AddComponent<Parent>()->child = Ref<SceneObject>(child);
    auto* copy = Instantiate(*tpl);
    auto* copyChild = copy->transform().Find("child");
    ASSERT_NE(copyChild, nullptr);
    EXPECT_FALSE(copyChild->sceneObject().activeInHierarchy());
    // Switched off before its turn, the child skips Awake. The step is postponed, not lost: the
    // first activation below runs it once.
    EXPECT_EQ(copyChild->sceneObject().GetComponent<Counter>()->awakes, 0);
    copyChild->sceneObject().SetActive(true);
    EXPECT_EQ(copyChild->sceneObject().GetComponent<Counter>()->awakes, 1);
}

TEST(HandleForms, EmptyHandlesAreRefusedWithAnError) {
    test::Runtime rt;
    auto* gone = Templates::Create("gone");
    auto* counter = gone->AddComponent<Counter>();
    Ref<SceneObject> object(gone);
    Ref<Counter> component(counter);
    // Takes effect at once, leaving both handles without a target. They must be treated like a
    // handle that never had one.
    DestroyImmediate(gone);
    EXPECT_EQ(Instantiate(object), nullptr);
    EXPECT_EQ(Instantiate(Ref<SceneObject>()), nullptr);
    EXPECT_EQ(Instantiate(component), nullptr);
    EXPECT_EQ(Instantiate(component, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0)), nullptr);
    Destroy(object);
    Destroy(component);
    // Four calls to Instantiate and two to Destroy, one error each.
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 6u);
    EXPECT_TRUE(rt.logs().Contains("Instantiate: the handle is empty", LogLevel::Error));
    EXPECT_TRUE(rt.logs().Contains("Destroy: the handle is empty", LogLevel::Error));
}

TEST(HandleForms, HandlesCopyAndDestroyTheirTargets) {
    test::Runtime rt;
    auto* tpl = Templates::Create("thing");
    Ref<Counter> counter(tpl->AddComponent<Counter>());
    // Copying through a component's handle copies the object it sits on and returns the matching
    // component of the copy.
    Counter* copy = Instantiate(counter);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, counter.Get());
    EXPECT_EQ(copy->awakes, 1);
    Ref<SceneObject> copyObject(&copy->sceneObject());
    // A component's handle removes just that component, so the object must outlive it. The step is
    // needed because Destroy does not act at once.
    Destroy(Ref<Counter>(copy));
    rt.Step();
    EXPECT_TRUE(copyObject);
    EXPECT_EQ(copyObject->GetComponent<Counter>(), nullptr);
    Destroy(copyObject);
    rt.Step();
    // The handle turns false by itself once its target is gone.
    EXPECT_FALSE(copyObject);
    EXPECT_FALSE(rt.logs().Contains("handle is empty", LogLevel::Error));
}
