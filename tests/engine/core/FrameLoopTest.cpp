/*
 * Drives the frame loop with chosen frame lengths and checks how many fixed steps run and what the
 * clock reports. Counter tallies its callbacks, and each test that uses it takes a zero-length
 * step first, so the object has started before time is counted.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
struct Counter : Behaviour {
    int fixed = 0, frames = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Inside FixedUpdate, deltaTime gives the fixed step and not the frame's length.
        lastFixedDelta = Time::deltaTime();
    }
    void Update() override { ++frames; }
};
}  // namespace

TEST(FrameLoop, FixedStepsOwedByScaledTime) {
    struct Case {
        double timeScale;
        double frameDt;
        int frames;
        int expectedFixed;
    };
    // Fixed steps are total scaled time over 0.02: four frames of 0.05 make 0.2 s and 10 steps,
    // while ten of 0.02 at half scale make 0.1 s and 5.
    for (auto c : {Case{1, 0.02, 10, 10}, Case{1, 0.01, 10, 5}, Case{1, 0.05, 4, 10}, Case{0.5, 0.02, 10, 5},
                   Case{2, 0.02, 10, 20}, Case{0, 0.02, 10, 0}}) {
        test::Runtime rt;
        auto* counter = SceneObject::Create("c")->AddComponent<Counter>();
        rt.Step(0);  // Start
        Time::SetTimeScale(static_cast<float>(c.timeScale));
        rt.Steps(c.frames, c.frameDt);
        EXPECT_EQ(counter->fixed, c.expectedFixed) << "scale " << c.timeScale << " dt " << c.frameDt;
        // The extra frame is the zero-length one, which runs Update but owes no fixed step.
        EXPECT_EQ(counter->frames, c.frames + 1);
    }
}

TEST(FrameLoop, TimeScaleZeroStopsScaledTimeOnly) {
    test::Runtime rt;
    rt.Step(0.1);
    Time::SetTimeScale(0);
    float t = Time::time();
    float real = Time::realtimeSinceStartup();
    rt.Steps(5, 0.1);
    EXPECT_FLOAT_EQ(Time::time(), t);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-5f);
    // Real time ignores the scale: 5 * 0.1 = 0.5 s.
    EXPECT_NEAR(Time::realtimeSinceStartup() - real, 0.5f, 1e-4f);
}

TEST(FrameLoop, FixedStepIsSettableAndReportedAsDelta) {
    test::Runtime rt;
    auto* counter = SceneObject::Create("c")->AddComponent<Counter>();
    rt.Step(0);
    Time::SetFixedDeltaTime(0.01f);
    rt.Steps(5, 0.02);
    // Each 0.02 frame now owes two steps of 0.01, so five frames give 10.
    EXPECT_EQ(counter->fixed, 10);
    EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.01f);
}

TEST(FrameLoop, LongFrameIsCapped) {
    test::Runtime rt;
    auto* counter = SceneObject::Create("c")->AddComponent<Counter>();
    rt.Step(0);
    rt.Step(5.0);  // a stall: only maximumDeltaTime is owed
    // The extra one allows for a step completed by rounding or by time carried over.
    EXPECT_LE(counter->fixed, static_cast<int>(Time::maximumDeltaTime() / 0.02f) + 1);
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-5f);
    EXPECT_EQ(Time::frameCount(), 2);
}
