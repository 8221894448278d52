/*
 * Covers Ref handles, Event and Callback. A Ref to a destroyed object or component reads as null
 * instead of dangling, and a cast to the wrong type gives null too. An Event calls the handlers it
 * had when Invoke began, so handlers may add or remove handlers while it runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.hpp"
#include "engine/core/Runtime.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

TEST(Refs, ReadNullOnceTargetIsDestroyed) {
    test::Runtime rt;
    auto* o = SceneObject::Create("a");
    auto* t = &o->transform();
    Ref<SceneObject> objRef(o);
    Ref<Transform> tRef(t);
    Ref<Component> base = tRef;
    EXPECT_EQ(objRef.Get(), o);
    EXPECT_EQ(base.Get(), t);
    // The transform goes with its object, so the component handles turn null as well.
    DestroyImmediate(o);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(tRef);
    EXPECT_FALSE(base);
    // A new object reusing the slot is not reached through the old handle.
    auto* again = SceneObject::Create("b");
    (void)again;
    EXPECT_EQ(objRef.Get(), nullptr);
    EXPECT_TRUE(Ref<SceneObject>().IsNull());
}

TEST(Refs, CheckedCast) {
    test::Runtime rt;
    struct A : Behaviour {};
    struct B : Behaviour {};
    auto* a = SceneObject::Create("a")->AddComponent<A>();
    Ref<Behaviour> r(a);
    EXPECT_EQ(RefCast<A>(r).Get(), a);
    EXPECT_EQ(RefCast<B>(r).Get(), nullptr);
}

TEST(Events, TokensAndSnapshotDispatch) {
    Event<int> e;
    std::vector<std::string> got;
    // Declared before the handler because the lambda captures it by reference and reads the token
    // that Add returns later.
    EventToken first = 0;
    first = e.Add([&](int v) {
        got.push_back("first" + std::to_string(v));
        e.Remove(first);  // removing itself must not make the next handler miss this dispatch
    });
    e.Add([&](int v) {
        got.push_back("second" + std::to_string(v));
        e.Add([&](int w) { got.push_back("late" + std::to_string(w)); });
    });
    e.Invoke(1);
    // The late handler was added during this dispatch, so it first runs in the next one.
    EXPECT_EQ(got, (std::vector<std::string>{"first1", "second1"}));
    got.clear();
    e.Invoke(2);
    // The second handler adds another late handler in this round too, but that one has to wait, so
    // late2 appears once.
    EXPECT_EQ(got, (std::vector<std::string>{"second2", "late2"}));
    EXPECT_FALSE(e.Remove(first));
}

TEST(Events, CallbackTakeClearsField) {
    Callback<> cb = [] {};
    EXPECT_TRUE(cb);
    auto fn = cb.Take();
    EXPECT_FALSE(cb);
    EXPECT_TRUE(fn);
    Callback<> copy = Callback<>([] {});
    Callback<> second(copy);  // plain copies keep the function
    EXPECT_TRUE(second);
}
