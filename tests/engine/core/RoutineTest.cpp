/*
 * Runs coroutines on a Host behaviour and reads their progress from the log they write.
 * StartRoutine runs the body at once up to its first wait; after that rt.Step resumes it when the
 * awaited frame, time, condition or other routine is due. A routine is tied to the object it was
 * started on: deactivating or destroying that object ends it, while disabling the behaviour does
 * not. Awaiting the handle of a started routine resumes the waiter in the frame in which that
 * routine ends.
 */
#include <gtest/gtest.h>

#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
struct Host : Behaviour {
    std::vector<std::string> log;
    bool flag = false;
};

// Logs an entry after each kind of wait, so the last entry shows which wait is still pending.
Routine Waits(Host* h) {
    h->log.push_back("start");
    co_await NextFrame();
    h->log.push_back("frame");
    co_await WaitSeconds(0.1f);
    h->log.push_back("seconds");
    co_await WaitUntil([h] { return h->flag; });
    h->log.push_back("until");
    co_await WaitEndOfFrame();
    h->log.push_back("end");
}

Routine Inner(Host* h) {
    h->log.push_back("inner-start");
    co_await WaitSeconds(0.05f);
    h->log.push_back("inner-end");
}
Routine Outer(Host* h) {
    co_await Inner(h);
    h->log.push_back("outer-after");
}

Routine Forever(Host* h) {
    for (;;) {
        h->log.push_back("tick");
        co_await NextFrame();
    }
}

Routine Realtime(Host* h) {
    co_await WaitRealtime(0.1f);
    h->log.push_back("real");
}
Routine Scaled(Host* h) {
    co_await WaitSeconds(0.1f);
    h->log.push_back("scaled");
}
Routine Fixed(Host* h) {
    co_await WaitFixedStep();
    h->log.push_back("fixed");
}

class Routines : public ::testing::Test {
protected:
    // Declared ahead of host, because members are initialised in declaration order and host's
    // initialiser creates an object in this runtime.
    test::Runtime rt;
    Host* host = SceneObject::Create("host")->AddComponent<Host>();
};
}  // namespace

TEST_F(Routines, WaitsResumeInOrder) {
    host->StartRoutine(Waits(host));
    EXPECT_EQ(host->log, (std::vector<std::string>{"start"}));
    rt.Step();
    EXPECT_EQ(host->log.back(), "frame");
    // The 0.1 s wait began in the first frame; four default steps do not fill it, but six do.
    rt.Steps(4);
    EXPECT_EQ(host->log.back(), "frame");
    rt.Steps(2);
    EXPECT_EQ(host->log.back(), "seconds");
    rt.Steps(3);
    EXPECT_EQ(host->log.back(), "seconds");
    host->flag = true;
    // Setting the flag resumes nothing by itself. This step checks it, and the end-of-frame wait
    // that follows is over within the same step.
    rt.Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"start", "frame", "seconds", "until", "end"}));
}

TEST_F(Routines, AwaitAnotherRoutine) {
    host->StartRoutine(Outer(host));
    rt.Steps(5);
    EXPECT_EQ(host->log, (std::vector<std::string>{"inner-start", "inner-end", "outer-after"}));
}

TEST_F(Routines, StopWhenObjectDeactivatedNotWhenDisabled) {
    host->StartRoutine(Forever(host));
    // Two ticks so far, one inside StartRoutine and one from this step; the step after disabling
    // adds the third.
    rt.Step();
    host->SetEnabled(false);
    rt.Step();
    EXPECT_EQ(host->log.size(), 3u);  // keeps running while only the behaviour is disabled
    host->sceneObject().SetActive(false);
    rt.Step();
    host->sceneObject().SetActive(true);
    rt.Steps(3);
    EXPECT_EQ(host->log.size(), 3u);  // deactivation ended it for good
}

TEST_F(Routines, StopWhenObjectDestroyed) {
    host->StartRoutine(Forever(host));
    auto* other = SceneObject::Create("other")->AddComponent<Host>();
    other->StartRoutine(Forever(other));
    Destroy(&host->sceneObject());
    rt.Steps(3);
    // One tick at the start and one for each of the three steps. The destroyed host's routine has
    // also left the scheduler, so its count is 1.
    EXPECT_EQ(other->log.size(), 4u);
    EXPECT_EQ(rt.runtime().routines().Count(), 1u);
}

TEST_F(Routines, StopOneOrAll) {
    auto a = host->StartRoutine(Forever(host));
    host->StartRoutine(Forever(host));
    EXPECT_TRUE(a.IsRunning());
    host->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    rt.Step();
    EXPECT_EQ(host->log.size(), 3u);  // two starts, one tick
    host->StopAllRoutines();
    rt.Steps(2);
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(Routines, RealtimeWaitsFinishAtTimeScaleZero) {
    Time::SetTimeScale(0);
    host->StartRoutine(Realtime(host));
    host->StartRoutine(Scaled(host));
    host->StartRoutine(Fixed(host));
    // At scale 0 neither scaled time nor fixed steps advance, so ten steps finish just the
    // realtime wait.
    rt.Steps(10);
    EXPECT_EQ(host->log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    rt.Steps(10);
    // A fixed step comes round before 0.1 s of scaled time has built up, hence this order.
    EXPECT_EQ(host->log, (std::vector<std::string>{"real", "fixed", "scaled"}));
}

TEST_F(Routines, CannotStartOnInactiveObject) {
    host->sceneObject().SetActive(false);
    auto h = host->StartRoutine(Forever(host));
    // The body is not entered at all, so even the tick before its first wait is absent.
    EXPECT_FALSE(h);
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(rt.logs().Contains("inactive", LogLevel::Warning));
}

TEST_F(Routines, InvokeAfterDelay) {
    int hits = 0;
    host->Invoke([&] { ++hits; }, 0.1f);
    rt.Steps(4);
    EXPECT_EQ(hits, 0);
    rt.Steps(2);
    EXPECT_EQ(hits, 1);
}

namespace {
Routine InnerFrames(Host* h, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    // The frame number in the entry lets the tests compare when two routines ended.
    h->log.push_back("inner-end " + std::to_string(Time::frameCount()));
}
Routine StartsAndWaits(Host* h, Host* innerHost) {
    co_await innerHost->StartRoutine(InnerFrames(innerHost, 2));
    h->log.push_back("waiter " + std::to_string(Time::frameCount()));
}
Routine StartsAChain(Host* h, Host* middle, Host* innerHost) {
    co_await middle->StartRoutine(StartsAndWaits(middle, innerHost));
    h->log.push_back("waiter " + std::to_string(Time::frameCount()));
}
Routine WaitsForHandle(Host* h, RoutineHandle inner) {
    co_await inner;
    h->log.push_back("waiter " + std::to_string(Time::frameCount()));
}
}  // namespace

// The waiter resumes in the frame the started routine ends, whichever of the two was started first.
TEST_F(Routines, AwaitStartedRoutineResumesInTheFrameItEnds) {
    for (bool waiterFirst : {true, false}) {
        SCOPED_TRACE(waiterFirst ? "waiter first" : "inner first");
        auto* waiter = SceneObject::Create("waiter")->AddComponent<Host>();
        auto* inner = SceneObject::Create("inner")->AddComponent<Host>();
        // With the waiter first, the inner routine is started from inside the waiter's body;
        // otherwise it is already running and its handle is passed in.
        if (waiterFirst) waiter->StartRoutine(StartsAndWaits(waiter, inner));
        else waiter->StartRoutine(WaitsForHandle(waiter, inner->StartRoutine(InnerFrames(inner, 2))));
        rt.Steps(4);
        ASSERT_EQ(inner->log.size(), 1u);
        ASSERT_EQ(waiter->log.size(), 1u);
        // Cuts off "inner-end " (10 characters) and "waiter " (7), which leaves the two frame
        // numbers.
        EXPECT_EQ(inner->log[0].substr(10), waiter->log[0].substr(7));
    }
}

// A chain of waiters all resume in the frame the innermost one ends.
TEST_F(Routines, ChainOfStartedRoutinesEndsInOneFrame) {
    auto* a = SceneObject::Create("a")->AddComponent<Host>();
    auto* b = SceneObject::Create("b")->AddComponent<Host>();
    auto* c = SceneObject::Create("c")->AddComponent<Host>();
    // a waits for b's routine, which waits for c's. The innermost one ends after two frames, so
    // three steps are enough.
    a->StartRoutine(StartsAChain(a, b, c));
    rt.Steps(3);
    ASSERT_EQ(a->log.size(), 1u);
    EXPECT_EQ(a->log[0].substr(7), c->log[0].substr(10));
    EXPECT_EQ(b->log[0].substr(7), c->log[0].substr(10));
}
