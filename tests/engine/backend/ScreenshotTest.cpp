/*
 * Covers turning an image's rows upside down in memory and writing it out as a PNG, where a
 * failure is a false return and a logged error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/backend/Screenshot.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

TEST(Screenshot, FlipRowsPutsTheTopRowFirst) {
    // One pixel wide, so each group of four bytes is a whole row and the middle group must stay
    // put.
    backend::Image image{1, 3, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}};
    backend::FlipRows(image);
    EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
}

TEST(Screenshot, WritesAPngAndLeavesNoTemporaryFile) {
    test::Runtime rt;
    auto path = rt.dataDir() / "shots" / "a.png";
    backend::Image image{2, 2, std::vector<std::uint8_t>(16, 200)};
    ASSERT_TRUE(backend::WritePng(path, image));
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file has one non-text byte before the letters PNG, so the compare starts at magic[1].
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST(Screenshot, EmptyImageOrBadPathIsAnErrorNotACrash) {
    test::Runtime rt;
    EXPECT_FALSE(backend::WritePng(rt.dataDir() / "empty.png", backend::Image{}));
    backend::Image image{1, 1, {0, 0, 0, 255}};
    EXPECT_FALSE(backend::WritePng("/proc/brontix/none.png", image));
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 2u);
}
