#include <gtest/gtest.h>

#include <fstream>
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
