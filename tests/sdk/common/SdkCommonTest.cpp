/*
 * Covers three static services the simulated SDKs share: typed settings from a profile file, a
 * journal with one file per service, and a queue that carries work to the main thread. All three
 * keep state outside the tests, so a runtime is created first to give them a data folder and a
 * frame clock. Worker threads are joined before the test goes on, which makes the order of entries
 * certain.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "sdk/common/MainThreadQueue.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace sdk::common;

TEST(SdkProfile, SectionsAndTypedValuesFallBackOnBadData) {
    eng::test::Runtime rt;
    auto file = rt.dataDir() / "profile.json";
    // An output stream does not create missing folders, so the folder has to exist before the file
    // is opened.
    std::filesystem::create_directories(rt.dataDir());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it.
    std::ofstream(file)
        << R"({"firebase": {"latency": 0.5, "status": "Available", "flag": true}, "adjust": 3})";
    ASSERT_TRUE(SdkProfile::Load(file));
    auto fb = SdkProfile::Section("firebase");
    EXPECT_DOUBLE_EQ(Value(fb, "latency", 1.0), 0.5);
    EXPECT_EQ(Value<std::string>(fb, "status", "x"), "Available");
    EXPECT_EQ(Value(fb, "flag", false), true);
    EXPECT_EQ(Value(fb, "status", 7), 7);  // wrong type keeps the fallback
    // "adjust" holds a number, not an object, and is treated like a section that is absent.
    EXPECT_TRUE(SdkProfile::Section("adjust").empty());
    EXPECT_TRUE(SdkProfile::Section("none").empty());

    std::ofstream(file) << "{ not json";
    // A failed load also clears what was loaded before: "firebase" is empty afterwards, not left
    // with its old values.
    EXPECT_FALSE(SdkProfile::Load(file));
    EXPECT_TRUE(SdkProfile::Section("firebase").empty());
    EXPECT_TRUE(rt.logs().Contains("could not be read", eng::LogLevel::Error));
    SdkProfile::Reset();
}

TEST(SdkJournal, AppendsReadableLinesPerServiceFromAnyThread) {
    eng::test::Runtime rt;
    SdkJournal::Append("analytics", "logEvent", {{"name", "a"}});
    std::thread t([] { SdkJournal::Append("analytics", "logEvent", {{"name", "b"}}); });
    t.join();
    SdkJournal::Append("adjust", "trackEvent", {{"token", "abc123"}});
    auto lines = SdkJournal::Read("analytics");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["call"], "logEvent");
    EXPECT_EQ(lines[0]["name"], "a");
    EXPECT_EQ(lines[1]["name"], "b");
    EXPECT_EQ(lines[0].begin().key(), "time");
    EXPECT_EQ(SdkJournal::Read("adjust").size(), 1u);
    EXPECT_EQ(SdkJournal::FileFor("adjust"), rt.dataDir() / "sdk" / "adjust.jsonl");
}

TEST(MainThreadQueue, RunsPostsOnTheMainThreadAfterTheirDelayInOrder) {
    eng::test::Runtime rt;
    MainThreadQueue::Attach();
    std::vector<std::string> ran;
    auto main = std::this_thread::get_id();
    bool onMain = true;
    // Posted first with the longest delay, so it must not hold back the posts behind it that are
    // due at once.
    MainThreadQueue::Post([&] { ran.push_back("late"); }, 0.5);
    std::thread t([&] {
        MainThreadQueue::Post([&] {
            onMain = onMain && std::this_thread::get_id() == main;
            ran.push_back("worker");
        });
    });
    t.join();
    MainThreadQueue::Post([&] {
        ran.push_back("now");
        // A post made from running work waits for the next frame, so it is missing after the first
        // step and present after the second.
        MainThreadQueue::Post([&] { ran.push_back("posted from a post"); });
    });
    rt.Step(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"worker", "now"}));
    rt.Step(0.1);
    EXPECT_EQ(ran.back(), "posted from a post");
    rt.Steps(3, 0.1);
    EXPECT_EQ(ran.back(), "posted from a post");
    // Seven steps of 0.1 s bring the clock to 0.7 s, past the 0.5 s delay.
    rt.Steps(2, 0.1);
    EXPECT_EQ(ran.back(), "late");
    EXPECT_TRUE(onMain);
}

TEST(MainThreadQueue, AnEndedRuntimeDropsWhatIsLeft) {
    // Declared outside both runtimes, so a post that survived the first one could still count
    // here.
    int runs = 0;
    {
        eng::test::Runtime rt;
        MainThreadQueue::Attach();
        MainThreadQueue::Post([&] { ++runs; }, 10);
    }
    eng::test::Runtime rt;
    MainThreadQueue::Attach();
    // Three steps of 5 s make 15 s, beyond the 10 s delay, so a post that was still queued would
    // have run.
    rt.Steps(3, 5);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(MainThreadQueue::Pending(), 0u);
}
