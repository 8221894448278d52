#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Runs the program headless in its own data folder.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("BRONTIX_BIN");
        ASSERT_NE(bin, nullptr) << "BRONTIX_BIN names the program";
        program = bin;
        dataDir = fs::temp_directory_path() /
                  ("brontix-e2e-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    void TearDown() override { fs::remove_all(dataDir); }

    // Exit status; the program's output goes to `output`.
    int Run(int frames) {
        fs::path log = dataDir / "run.txt";
        std::string command = "'" + program + "' --headless --frames " + std::to_string(frames) + " --data-dir '" +
                              dataDir.string() + "' > '" + log.string() + "' 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json Store() const {
        std::ifstream in(dataDir / "prefs.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    nlohmann::json Record() const {
        auto store = Store();
        if (!store.is_object() || !store.contains("user_data")) return {};
        return nlohmann::json::parse(store["user_data"]["value"].get<std::string>(), nullptr, false);
    }

    std::string program;
    fs::path dataDir;
    std::string output;
};
}  // namespace

TEST_F(ProgramRun, EachRunLoadsTheRecordAndItsEndSavesIt) {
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

TEST_F(ProgramRun, AGarbledRecordIsKeptAsideAndANewOneStarts) {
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
    EXPECT_FLOAT_EQ(after["music"]["value"].get<float>(), 0.25f);
    EXPECT_NE(output.find("user_data_corrupt"), std::string::npos) << output;
}
