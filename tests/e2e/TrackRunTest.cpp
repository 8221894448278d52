/*
 * Runs the built program headless on the Track scene and judges it from outside, by its exit
 * status, its log and the files in its data folder. The parameterised test plays each Track and
 * Ramp level with the automated player; the others cover two levels in one run and command lines
 * that must be refused with exit 2. Level counts come from the content itself, so added levels are
 * picked up without edits here. Folders are removed as the last step, so a fatal assertion leaves
 * its logs behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/track/TrackLevels.hpp"
#include "tests/e2e/ProgramRun.hpp"

namespace {

// A file that can't be opened gives an empty string, so the caller's searches fail with a message
// instead of throwing.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The mode is both the --mode value and the start of the expected log lines, so its spelling must
// suit both: {"Ramp", 3} passes --mode Ramp --level 3 and looks for "Ramp level 3 finished".
// Levels count from 1.
struct AutoplayCase {
    const char* mode;
    int level;
};

class TrackAutoplay : public ::testing::TestWithParam<AutoplayCase> {};

// The automated player chooses a character, walks it to a car, gets in and drives to the finish;
// the run ends by itself with exit 0 well inside the frame budget.
TEST_P(TrackAutoplay, ReachesTheFinish) {
    const AutoplayCase c = GetParam();
    // The mode is part of the folder name so that Track 1 and Ramp 1 don't share data, even when
    // run side by side.
    auto dir = e2e::FreshDir(std::string("track-") + c.mode + std::to_string(c.level));
    int rc = e2e::RunProgram(std::string("--headless --scene Track --mode ") + c.mode + " --level " +
                                 std::to_string(c.level) + " --autoplay --frames 7200 --data-dir '" +
                                 (dir / "data").string() + "'",
                             dir / "out.log");
    std::string log = ReadAll(dir / "out.log");
    EXPECT_EQ(rc, 0) << log;
    const std::string prefix = std::string(c.mode) + " level " + std::to_string(c.level);
    EXPECT_NE(log.find(prefix + " loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("Character TPS_Spider chosen"), std::string::npos) << log;
    EXPECT_NE(log.find("Character entered"), std::string::npos) << log;
    EXPECT_NE(log.find(prefix + " finished"), std::string::npos) << log;

    // The boot ran before the level: the record was loaded, counted and saved, and the services heard
    // of the start and the finish.
    auto store = nlohmann::json::parse(ReadAll(dir / "data" / "prefs.json"), nullptr, false);
    // Parsing with exceptions off turns a missing or broken file into a discarded value, which
    // contains nothing, so the test stops here before indexing into it.
    ASSERT_TRUE(store.contains("user_data")) << store.dump();
    // The record is JSON text stored as a string inside the store's JSON, hence the second parse.
    auto record = nlohmann::json::parse(store["user_data"]["value"].get<std::string>(), nullptr, false);
    // The data folder started out fresh, so this has to be the first session.
    EXPECT_EQ(record["session"], 1);
    EXPECT_EQ(record["tempData"]["startLevelCount"], 1);
    std::vector<std::string> actions;
    std::ifstream journal(dir / "data" / "sdk" / "analytics.jsonl");
    // The journal holds one JSON object per line; other events are skipped and only level_status
    // ones are kept, in file order.
    for (std::string line; std::getline(journal, line);) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.value("name", "") == "level_status") actions.push_back(event["params"]["action_name"]);
    }
    // Comparing the whole list checks order and number too: a second "_start" or a missing
    // "_finish" fails.
    EXPECT_EQ(actions, (std::vector<std::string>{"_start", "_finish"}));
    EXPECT_NE(log.find("Automated player reached the result screen (1 of 1)"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

// Two levels in a row: "next level" on the first result screen plays Track level 2 in the same run.
TEST(TrackRun, PlaysLevelsInARowThroughNextLevel) {
    auto dir = e2e::FreshDir("track-two-levels");
    // Two levels get twice the 7200 frames that a single level is allowed above.
    int rc = e2e::RunProgram("--headless --scene Track --level 1 --autoplay --autoplay-levels 2 --frames 14400 --data-dir '" +
                                 (dir / "data").string() + "'",
                             dir / "out.log");
    std::string log = ReadAll(dir / "out.log");
    EXPECT_EQ(rc, 0) << log;
    // Each line is searched for from the start of the log, so this proves presence, not order.
    for (const char* line : {"Track level 1 finished", "Track level 2 loaded", "Track level 2 finished",
                             "Automated player reached the result screen (2 of 2)"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Zero levels is refused as a bad option, with the same status 2 as the other rejected flags.
    EXPECT_EQ(e2e::RunProgram("--headless --scene Track --autoplay-levels 0", dir / "bad.log"), 2);
    std::filesystem::remove_all(dir);
}

// Every level of the content.
std::vector<AutoplayCase> AllLevels() {
    std::vector<AutoplayCase> cases;
    // Runs from 1 up to and including the count, as --level expects, not from 0 like an index.
    for (int level = 1; level <= int(content::TrackLevelDescriptions(BrontixMode::Track).size()); ++level)
        cases.push_back({"Track", level});
    for (int level = 1; level <= int(content::TrackLevelDescriptions(BrontixMode::Ramp).size()); ++level)
        cases.push_back({"Ramp", level});
    return cases;
}

// Test names must be unique and made of letters, digits or underscores; the mode keeps Track3
// apart from Ramp3.
INSTANTIATE_TEST_SUITE_P(Levels, TrackAutoplay, ::testing::ValuesIn(AllLevels()),
                         [](const auto& info) { return std::string(info.param.mode) + std::to_string(info.param.level); });

TEST(TrackRun, RejectsABadModeOrLevel) {
    auto dir = e2e::FreshDir("track-flags");
    EXPECT_EQ(e2e::RunProgram("--headless --scene Track --mode Fly", dir / "out.log"), 2);
    EXPECT_EQ(e2e::RunProgram("--headless --scene Track --level 0", dir / "out.log"), 2);
    std::filesystem::remove_all(dir);
}

// A level past the mode's count, or a profile the user named that cannot be used: exit 2 with the
// reason, instead of playing something else.
TEST(TrackRun, RejectsWhatItCannotPlay) {
    auto dir = e2e::FreshDir("bad-flags");
    // Opening the stream is enough to create a zero-byte file. Each temporary stream closes at the
    // end of its statement, so the contents are on disk before the program starts.
    std::ofstream(dir / "empty.json").flush();
    std::ofstream(dir / "text.json") << "not json";
    // Valid JSON, but an array, so it gets past the parser and reaches the separate check for an
    // object.
    std::ofstream(dir / "list.json") << "[1, 2]";
    struct Case {
        std::string args, reason;
    };
    // The level reasons stop before the upper number, so adding levels doesn't break them as long
    // as each mode has fewer than 99.
    const Case cases[] = {
        {"--level 99", "--level 99: the Track mode has levels 1 to "},
        {"--mode Ramp --level 99", "--level 99: the Ramp mode has levels 1 to "},
        {"--sdk-profile " + (dir / "missing.json").string(), "it cannot be opened"},
        {"--sdk-profile " + (dir / "empty.json").string(), "it is empty"},
        {"--sdk-profile " + (dir / "text.json").string(), "it is not JSON"},
        {"--sdk-profile " + (dir / "list.json").string(), "it is not a JSON object"},
    };
    for (const Case& c : cases) {
        auto log = dir / "out.log";
        // The small frame budget keeps the run short if a case is wrongly accepted.
        EXPECT_EQ(e2e::RunProgram("--headless --frames 5 --data-dir " + (dir / "data").string() + " --scene Track " + c.args, log), 2)
            << c.args;
        std::string text = ReadAll(log);
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.args << "\n" << text;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
