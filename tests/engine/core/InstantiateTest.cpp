/*
 * Copies templates with Instantiate and checks what carries over: references into the copied tree
 * are redirected to the copy, references to outside objects stay as they were, and callbacks and
 * event handlers are dropped. A template sits inactive, so its behaviours do not wake; the copy's
 * Awake runs during Instantiate unless the template's root was itself switched off. The test
 * runtime is set up before any object is created.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// Holds the kinds of field that copying treats differently. awakes counts Awake calls, which tells
// a sleeping copy from a woken one.
struct Linker : Behaviour {
    Ref<Transform> inside;
    Ref<SceneObject> outside;
    std::vector<Ref<SceneObject>> list;
    Callback<> OnDone;
    Event<int> changed;
    int awakes = 0;
    Ref<Linker> seenInsideAtAwake;
    void Awake() override { ++awakes; }
};
}  // namespace

TEST(Instantiate, RemapsInternalRefsAndKeepsExternalOnes) {
    test::Runtime rt;
    auto* external = SceneObject::Create("external");
    auto* root = Templates::Create("car");
    auto* wheel = SceneObject::Create("wheel", &root->transform());
    wheel->transform().SetLocalPosition({1, 0, 2});
    auto* linker = root->AddComponent<Linker>();
    linker->inside = Ref<Transform>(&wheel->transform());
    linker->outside = Ref<SceneObject>(external);
    linker->list = {Ref<SceneObject>(wheel), Ref<SceneObject>(external)};
    linker->OnDone = [] {};
    linker->changed.Add([](int) {});
    EXPECT_EQ(linker->awakes, 0);  // templates never wake

    auto* copy = Instantiate(*root, Vector3(10, 0, 0), Quat::identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "car(Clone)");
    auto* copyLinker = copy->GetComponent<Linker>();
    auto* copyWheel = copy->transform().Find("wheel");
    ASSERT_NE(copyWheel, nullptr);
    EXPECT_EQ(copyLinker->inside.Get(), copyWheel);
    EXPECT_EQ(copyLinker->outside.Get(), external);
    EXPECT_EQ(copyLinker->list[0].Get(), &copyWheel->sceneObject());
    EXPECT_EQ(copyLinker->list[1].Get(), external);
    EXPECT_FALSE(copyLinker->OnDone);
    EXPECT_TRUE(copyLinker->changed.Empty());
    EXPECT_EQ(copyLinker->awakes, 1);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The copy's root sits at x 10 and the wheel keeps its local x of 1, which gives 11.
    EXPECT_NEAR(copyWheel->position().x, 11.f, 1e-5f);
    // The template is untouched.
    EXPECT_EQ(linker->inside.Get(), &wheel->transform());
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_EQ(Templates::Find("car"), root);
}

TEST(Instantiate, UnderParentAndComponentForm) {
    test::Runtime rt;
    auto* parent = SceneObject::Create("parent");
    parent->transform().SetPosition({0, 5, 0});
    auto* tpl = Templates::Create("thing");
    tpl->transform().SetLocalPosition({1, 0, 0});
    auto* l = tpl->AddComponent<Linker>();
    // Given a component, Instantiate copies the object it sits on and returns the copy's
    // component. The template's local offset is kept under the parent: (0, 5, 0) plus (1, 0, 0) is
    // (1, 5, 0).
    auto* copy = Instantiate(*l, &parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_NEAR(copy->transform().position().y, 5.f, 1e-5f);
    EXPECT_NEAR(copy->transform().position().x, 1.f, 1e-5f);
}

TEST(Instantiate, InactiveRootStaysAsleep) {
    test::Runtime rt;
    auto* tpl = Templates::Create("off");
    tpl->SetActive(false);
    tpl->AddComponent<Linker>();
    // The copy takes over the root's own inactive flag, so Awake is held back until
    // SetActive(true) and runs inside that call.
    auto* copy = Instantiate(*tpl);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->GetComponent<Linker>()->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Linker>()->awakes, 1);
}
