/*
 * Runs the real program headless as a separate process and judges it by the prefs.json it leaves
 * and by its output. Each test has its own folder, and repeated runs within a test share one data
 * folder, so a later run sees what the earlier one saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/e2e/ProgramRun.hpp"

namespace fs = std::filesystem;

namespace {
// Runs the program headless in its own data folder.
class FoundationRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs an empty
        // command.
        ASSERT_FALSE(e2e::ProgramPath().empty()) << "BRONTIX_BIN names the program";
        folder = e2e::FreshDir(std::string("foundation-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dataDir = folder / "data";
        fs::create_directories(dataDir);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Exit status; the program's output goes to `output`.
    int Run(int frames) {
        fs::path log = folder / "run.txt";
        int status = e2e::RunProgram("--headless --frames " + std::to_string(frames) + " --data-dir '" +
                                         dataDir.string() + "'",
                                     log);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return status;
    }
    nlohmann::json Store() const {
        std::ifstream in(dataDir / "prefs.json");
        // With exceptions off, a missing or broken file gives a discarded value instead of
        // throwing, and callers test is_object() before using it.
        return nlohmann::json::parse(in, nullptr, false);
    }
    nlohmann::json Record() const {
        auto store = Store();
        if (!store.is_object() || !store.contains("user_data")) return {};
        // The record is JSON text held as a string inside the store's own JSON, so it takes a
        // second parse. Without an entry the result is null, which also fails is_object().
        return nlohmann::json::parse(store["user_data"]["value"].get<std::string>(), nullptr, false);
    }

    fs::path folder;
    fs::path dataDir;
    std::string output;
};
}  // namespace

TEST_F(FoundationRun, EachRunLoadsTheRecordAndItsEndSavesIt) {
    ASSERT_EQ(Run(30), 0) << output;
    auto first = Record();
    ASSERT_TRUE(first.is_object()) << output;
    EXPECT_EQ(first["session"], 1);
    EXPECT_EQ(first["dayActive"], 1);
    EXPECT_EQ(first["carData"]["carIds"], (nlohmann::json{"car_9", "car_10", "car_11", "car_12"}));
    auto store = Store();
    EXPECT_EQ(store["music"]["type"], "float");
    EXPECT_FLOAT_EQ(store["music"]["value"].get<float>(), 1);
    EXPECT_FLOAT_EQ(store["effect"]["value"].get<float>(), 1);

    ASSERT_EQ(Run(30), 0) << output;
    EXPECT_EQ(Record()["session"], 2);
}

TEST_F(FoundationRun, AGarbledRecordIsKeptAsideAndANewOneStarts) {
    // Cut off after a key, so it cannot parse. Its cash of 900000 must not reach the new record,
    // which starts at 0.
    const std::string garbage = "{\"cash\": 900000, \"session\": ";
    nlohmann::json store = {{"user_data", {{"type", "string"}, {"value", garbage}}},
                            {"music", {{"type", "float"}, {"value", 0.25}}}};
    std::ofstream(dataDir / "prefs.json") << store.dump();

    ASSERT_EQ(Run(30), 0) << output;
    auto after = Store();
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["user_data_corrupt"]["value"], garbage);
    auto record = Record();
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["session"], 1);
    EXPECT_EQ(record["cash"], 0);
    // Only the record is replaced: the 0.25 written beforehand survives, where a fresh store would
    // hold 1.
    EXPECT_FLOAT_EQ(after["music"]["value"].get<float>(), 0.25f);
    EXPECT_NE(output.find("user_data_corrupt"), std::string::npos) << output;
}
