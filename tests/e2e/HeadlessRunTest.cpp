#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/ProgramRun.hpp"

TEST(HeadlessRun, RunsTheFramesAndLeavesItsStore) {
    ASSERT_FALSE(e2e::ProgramPath().empty());
    auto dir = e2e::FreshDir("headless");
    int rc = e2e::RunProgram("--headless --frames 100 --data-dir '" + (dir / "data").string() + "'", dir / "out.log");
    EXPECT_EQ(rc, 0);
    std::ifstream in(dir / "data" / "prefs.json");
    ASSERT_TRUE(in.good());
    auto store = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(store.is_object());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, RejectsUnknownFlags) {
    auto dir = e2e::FreshDir("flags");
    EXPECT_EQ(e2e::RunProgram("--headless --frobnicate", dir / "out.log"), 2);
    EXPECT_EQ(e2e::RunProgram("--headless --frames abc", dir / "out.log"), 2);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, AStopSignalEndsTheRunAndSavesTheRecord) {
    auto dir = e2e::FreshDir("signal");
    auto data = dir / "data";
    // No frame budget: the run lasts until the system asks it to stop.
    std::string cmd = "timeout --preserve-status -s TERM 2 '" + e2e::ProgramPath() + "' --headless --data-dir '" +
                      data.string() + "' >'" + (dir / "out.log").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(data / "prefs.json");
    auto store = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(store.is_object());
    EXPECT_TRUE(store.contains("user_data"));
    std::filesystem::remove_all(dir);
}
