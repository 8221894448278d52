/*
 * Checks the queue that moves work onto the main thread: when posted actions run, in what order,
 * and what happens when one throws. Tests post actions with or without a delay, then move the
 * clock and run frames, since an action runs only while a frame drains the queue. Most actions
 * note their run in local variables or in `ran`, captured by reference, so they must run or be
 * dropped before those go out of scope. Replaceable actions share one pending place, where a new
 * post takes over from the old one and restarts the wait.
 */
#include <atomic>
#include <stdexcept>
#include <thread>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/game/ads/AdsTestSupport.hpp"

using Mediora::MainThreadAction;
using Mediora::MainThreadDispatcher;

namespace {

class DispatcherTest : public adstest::AdsFixture {
protected:
    std::vector<std::string> ran;
    // Makes an action that adds its own name to `ran`, so the vector shows the order of execution.
    MainThreadAction Record(const std::string& name) {
        return MainThreadAction(name, [this, name] { ran.push_back(name); });
    }
    // One frame at real time t.
    void FrameAt(double t) {
        rt->clock().Set(t);
        rt->runtime().Frame();
    }
};

TEST_F(DispatcherTest, DueOrderFailuresAndPostsFromRunningActions) {
    FrameAt(10.0);
    // Posted at 10.0 with a delay of 0.5, so both are due at 10.5. They share a due time, and the
    // order of posting has to decide between them.
    MainThreadDispatcher::RunOnMainThread(Record("a"), 0.5f);
    MainThreadDispatcher::RunOnMainThread(Record("b"), 0.5f);
    MainThreadDispatcher::RunOnMainThread(Record("c"));
    MainThreadDispatcher::RunOnMainThread(
        MainThreadAction("FailingStep", [] { throw std::runtime_error("boom"); }));
    MainThreadDispatcher::RunOnMainThread(Record("d"));

    FrameAt(10.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "d"}));  // the failure did not stop the pass
    // The report joins the name of the action and the text of the exception, so a name given to an
    // action ends up in the crash report.
    EXPECT_EQ(crash->Exceptions(), std::vector<std::string>{"MDR: FailingStep  Exception: boom"});

    FrameAt(10.49);
    EXPECT_EQ(ran.size(), 2u);
    // Reaching the due time exactly is enough; at 10.49 nothing had run yet.
    FrameAt(10.5);
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "d", "a", "b"}));

    // A delayed action posting an immediate one: it runs right after, in the same frame, ahead of the
    // next delayed entry due then.
    ran.clear();
    MainThreadDispatcher::RunOnMainThread(MainThreadAction("outer",
                                                           [this] {
                                                               ran.push_back("outer");
                                                               MainThreadDispatcher::RunOnMainThread(Record("x"));
                                                           }),
                                          0.2f);
    MainThreadDispatcher::RunOnMainThread(Record("later"), 0.2f);
    // Both delayed actions were posted at 10.5 and are due at 10.7, so this one frame has to take
    // them and the action posted in between.
    FrameAt(10.71);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "x", "later"}));
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, PostsWithoutADispatcherWaitForOne) {
    eng::DestroyImmediate(&MainThreadDispatcher::instance()->sceneObject());
    ASSERT_FALSE(MainThreadDispatcher::initialized());
    bool immediate = false, delayed = false;
    MainThreadDispatcher::RunOnMainThread(MainThreadAction([&] { immediate = true; }));
    MainThreadDispatcher::RunOnMainThread(MainThreadAction([&] { delayed = true; }), 0.1f);
    EXPECT_FALSE(immediate);  // never on the posting thread
    // Lets the delay of 0.1 s run out while there is no dispatcher, so both actions are ready as
    // soon as one exists.
    Frame(0.2);
    EXPECT_FALSE(immediate);

    MainThreadDispatcher::Initialization();
    Frame();
    EXPECT_TRUE(immediate);
    EXPECT_TRUE(delayed);
}

// One row for the replaceable action: its delay, whether it is posted again after each frame, and
// the frame in which it should run.
struct SingletonCase {
    const char* name;
    float time;
    bool repostEveryFrame;
    int expectedRunFrame;  // 0: never within the frames played
};

TEST_F(DispatcherTest, ReplaceableDelayedAction) {
    const SingletonCase cases[] = {
        {"re-posted every frame", 0.3f, true, 0},
        {"posted once", 0.3f, false, 2},
        {"zero runs on the next drain", 0.f, false, 1},
        {"negative runs on the next drain", -1.f, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runFrame = 0;
        int frame = 0;
        auto post = [&] {
            // `frame` is read when the action runs, not when it is posted, so `runFrame` gets the
            // number of the frame that ran it.
            MainThreadDispatcher::SingletonExecuteOnMainThread(MainThreadAction([&] { runFrame = frame; }), c.time);
        };
        post();
        for (frame = 1; frame <= 8; ++frame) {
            Frame(0.25);
            if (c.repostEveryFrame) post();
        }
        EXPECT_EQ(runFrame, c.expectedRunFrame);
        // The case that keeps posting leaves an action behind that refers to locals of this loop
        // pass, so it must go before they do.
        MainThreadDispatcher::DropPending();
    }
}

TEST_F(DispatcherTest, ReplacingKeepsOnlyTheLastAction) {
    std::string ran1;
    MainThreadDispatcher::SingletonExecuteOnMainThread(MainThreadAction([&] { ran1 += "first"; }), 0.3f);
    Frame(0.2);
    // Replaces the first action at 0.2 s and counts its own 0.3 s from there, so it is due at 0.5
    // s. At 0.4 s the first would have been due but is gone, and at 0.6 s only the second runs.
    MainThreadDispatcher::SingletonExecuteOnMainThread(MainThreadAction([&] { ran1 += "second"; }), 0.3f);
    Frame(0.2);
    EXPECT_EQ(ran1, "");
    Frame(0.2);
    EXPECT_EQ(ran1, "second");
}

// Only the order within one thread is promised; how the posts of different threads mix is left
// open. Each thread therefore has its own vector, which must end up holding 0 to 499 in sequence.
TEST_F(DispatcherTest, PostsFromFourThreadsRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int kThreads = 4, kPosts = 500;
    const auto mainId = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);  // touched only on the main thread
    std::atomic<int> offMain{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                MainThreadDispatcher::RunOnMainThread(MainThreadAction([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                }));
            // Counted after the last post of the thread, so once all four are counted no new
            // action can arrive.
            ++done;
        });
    }
    // Drain while the threads post.
    for (int frame = 0; frame < 100000 && (done < kThreads || MainThreadDispatcher::PendingCount() > 0); ++frame) {
        Frame(0.001);
        if (done < kThreads) std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    Frame();
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        // Stops before the loop below can read past the end of a short vector.
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPosts)) << "thread " << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(DispatcherTest, CrashReportStandInAppendsJsonLines) {
    sdk::crash::JsonLinesCrashReporter reporter;
    // The quotes inside the message must be escaped in the file; otherwise the line would not
    // parse back to the same text.
    reporter.LogException("MDR: Step  Exception: \"quoted\"");
    std::ifstream in(rt->dataDir() / sdk::crash::JsonLinesCrashReporter::kFileName);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    auto json = nlohmann::json::parse(line);
    EXPECT_EQ(json["kind"], "exception");
    EXPECT_EQ(json["message"], "MDR: Step  Exception: \"quoted\"");
}

}  // namespace
