#include "engine/core/DataFile.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

struct DataFileTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("brontix-datafile-" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override {
        eng::CappedFile::SetDefaultCapForTests(0);
        fs::remove_all(dir);
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Past the cap the file moves aside as "<name>.1" and a fresh one starts; only one previous file is
// kept, and neither ever holds more than the cap.
TEST_F(DataFileTest, ACappedFileKeepsOnePreviousFileUnderTheCap) {
    eng::CappedFile file(dir / "run.log", 100);
    const std::string line(29, 'x');  // 30 bytes with its newline
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.AppendLine(line));
    EXPECT_EQ(fs::file_size(file.path()), 90u);
    EXPECT_FALSE(fs::exists(eng::CappedFile::PreviousOf(file.path())));
    const std::string fourth(20, 'z');  // 90 + 21 > 100
    ASSERT_TRUE(file.AppendLine(fourth));
    EXPECT_EQ(Read(file.path()), fourth + "\n");
    EXPECT_EQ(fs::file_size(eng::CappedFile::PreviousOf(file.path())), 90u);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(file.AppendLine(line));
    EXPECT_LE(fs::file_size(file.path()), 100u);
    EXPECT_LE(fs::file_size(eng::CappedFile::PreviousOf(file.path())), 100u);
    EXPECT_FALSE(fs::exists(dir / "run.log.2"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    // A line longer than the cap is cut to fit.
    ASSERT_TRUE(file.AppendLine(std::string(500, 'y')));
    EXPECT_EQ(fs::file_size(file.path()), 100u);
}

TEST_F(DataFileTest, TheSharedWriterFollowsTheDefaultCap) {
    eng::CappedFile::SetDefaultCapForTests(64);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(eng::CappedFile::AppendLineTo(dir / "sdk" / "a.jsonl", std::string(20, 'a')));
    EXPECT_LE(fs::file_size(dir / "sdk" / "a.jsonl"), 64u);
    EXPECT_TRUE(fs::exists(dir / "sdk" / "a.jsonl.1"));
}

// The new text replaces the old in one step and no temporary file is left; a place that cannot be
// written reports why and leaves the old file as it was.
TEST_F(DataFileTest, AnAtomicWriteReplacesTheFileOrLeavesItAlone) {
    std::string why;
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "consent.json", "old\n", why)) << why;
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "consent.json", "new\n", why)) << why;
    EXPECT_EQ(Read(dir / "consent.json"), "new\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A "folder" that is a file cannot take the temporary file.
    EXPECT_FALSE(eng::WriteFileAtomically(dir / "consent.json" / "inner", "lost", why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Read(dir / "consent.json"), "new\n");
}

}  // namespace
