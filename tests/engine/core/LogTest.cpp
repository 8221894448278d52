/*
 * Checks that LogCapture keeps the text and level of logged lines in call order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.hpp"

using namespace eng;

TEST(Logging, CaptureKeepsLevelsAndText) {
    log::SetConsole(false);
    LogCapture capture;
    Log("plain");
    LogWarning("careful");
    // Joined before the lines are read, so the worker's line is certain to be the third.
    std::thread([] { LogError("from a worker"); }).join();
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "plain");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_TRUE(capture.Contains("worker", LogLevel::Error));
    log::SetConsole(true);
}
