#include <gtest/gtest.h>

#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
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
    ASSERT_TRUE(store.is_object());
    // The run went through the game's start: its record and settings are in the store.
    ASSERT_TRUE(store.contains("user_data"));
    // The record is itself JSON text inside a string value, hence the second parse.
    auto record = nlohmann::json::parse(store["user_data"]["value"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["session"], 1);
    EXPECT_EQ(store["music"]["type"], "float");
    std::filesystem::remove_all(dir);
}

namespace {
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
}  // namespace

TEST(HeadlessRun, RejectsUnknownFlags) {
    auto dir = e2e::FreshDir("flags");
    auto data = dir / "data";
    struct Case {
        const char* args;
        const char* says;
    };
    // One option the program does not know and one known option with a value that is not a number;
    // both must end with status 2 and the usage text.
    for (Case c : {Case{"--frobnicate", "unknown option --frobnicate"}, Case{"--frames abc", "--frames needs a number"}}) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(e2e::RunProgram(std::string("--headless ") + c.args + " --data-dir '" + data.string() + "'",
                                  dir / "out.log"),
                  2);
        std::string out = ReadText(dir / "out.log");
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_NE(out.find("usage: brontix"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(data / "prefs.json")) << "a refused run starts nothing";
    }
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, AStopSignalEndsTheRunAndSavesTheRecord) {
    auto dir = e2e::FreshDir("signal");
    auto data = dir / "data";
    // No frame budget: the run lasts until the system asks it to stop.
    std::string cmd = e2e::TimeoutPrefix() + "timeout --preserve-status -s TERM 2 '" + e2e::ProgramPath() + "' --headless --data-dir '" +
                      data.string() + "' >'" + (dir / "out.log").string() + "' 2>&1";
    // The inner timeout sends TERM after 2 s, and --preserve-status passes on the program's own
    // status instead of 124. A program killed by the signal would give 128 + 15 = 143, so 0 means
    // it caught the signal and ended by itself. The outer timeout still stops a run that ignores
    // TERM.
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(data / "prefs.json");
    auto store = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(store.is_object());
    EXPECT_TRUE(store.contains("user_data"));
    std::filesystem::remove_all(dir);
}

// A second game on a data folder in use says so and stops with a failure, leaving the store alone.
TEST(HeadlessRun, ASecondInstanceOnTheSameDataFolderStops) {
    auto dir = e2e::FreshDir("lock");
    auto data = dir / "data";
    std::filesystem::create_directories(data);
    // A complete run first, so there is a real store to compare with afterwards. It has to exit
    // before the test can take the lock.
    ASSERT_EQ(e2e::RunProgram("--headless --frames 5 --data-dir '" + data.string() + "'", dir / "first.log"), 0);
    std::string before = ReadText(data / "prefs.json");
    // The first instance, still running, holds the folder's lock.
    int fd = ::open((data / "data.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so the program, opening the file for
    // itself, conflicts with this one even though the test started it. LOCK_NB makes a lock still
    // held elsewhere fail the assertion at once instead of hanging the test.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(e2e::RunProgram("--headless --frames 5 --data-dir '" + data.string() + "'", dir / "out.log"), 1);
    std::string out = ReadText(dir / "out.log");
    EXPECT_NE(out.find("another instance of the game is using the data folder"), std::string::npos) << out;
    EXPECT_EQ(ReadText(data / "prefs.json"), before);
    ::close(fd);
    std::filesystem::remove_all(dir);
}

// When the store cannot be written on quit the run fails, after the line that says why.
TEST(HeadlessRun, AFailedFinalSaveEndsWithAFailure) {
    auto dir = e2e::FreshDir("nosave");
    // A regular file in the parent's place makes creating the folder fail for any user, root
    // included, which a permission bit would not.
    std::ofstream(dir / "file") << "a file where the data folder's parent should be";
    auto data = dir / "file" / "data";
    EXPECT_EQ(e2e::RunProgram("--headless --frames 5 --data-dir '" + data.string() + "'", dir / "out.log"), 1);
    std::string out = ReadText(dir / "out.log");
    auto saveError = out.find("could not be saved");
    ASSERT_NE(saveError, std::string::npos) << out;
    // The search starts at the save error, so the quit message counts only if it comes after the
    // reason.
    EXPECT_NE(out.find("was not saved on quit", saveError), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

// Files in the data folder stop growing: a log and a journal already at their cap move aside as
// "<name>.1" when the run writes on, and the new log starts with the date, version and flags.
TEST(HeadlessRun, DataFolderFilesAreCapped) {
    auto dir = e2e::FreshDir("capped");
    auto data = dir / "data";
    const std::uintmax_t cap = 4u << 20;
    std::filesystem::create_directories(data / "sdk");
    for (auto file : {data / "brontix.log", data / "sdk" / "analytics.jsonl"}) {
        std::ofstream out(file);
        const std::string line(1023, 'o');
        for (std::uintmax_t written = 0; written + 1024 <= cap; written += 1024) out << line << '\n';
    }
    const std::string flags = "--headless --frames 120 --data-dir '" + data.string() + "'";
    ASSERT_EQ(e2e::RunProgram(flags, dir / "out.log"), 0);
    for (auto file : {data / "brontix.log", data / "sdk" / "analytics.jsonl"}) {
        SCOPED_TRACE(file.string());
        auto previous = file;
        previous += ".1";
        EXPECT_LE(std::filesystem::file_size(file), cap);
        EXPECT_LT(std::filesystem::file_size(file), 1u << 20);  // started afresh
        EXPECT_LE(std::filesystem::file_size(previous), cap);
    }
    std::ifstream log(data / "brontix.log");
    std::string first;
    std::getline(log, first);
    EXPECT_NE(first.find(" brontix "), std::string::npos) << first;
    EXPECT_NE(first.find("--headless --frames 120 --data-dir"), std::string::npos) << first;
    EXPECT_EQ(first.substr(0, 2), "20") << first;  // the date comes first
    std::filesystem::remove_all(dir);
}
