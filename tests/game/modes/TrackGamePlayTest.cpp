#include <gtest/gtest.h>

#include "game/modes/TrackGamePlay.hpp"

// Level indices wrap into the list both ways: a negative index never reads before its start.
TEST(TrackGamePlay, LevelIndexWrapsIntoTheList) {
    struct Case {
        int index, count, expected;
    } cases[] = {{0, 10, 0}, {9, 10, 9}, {10, 10, 0}, {31, 30, 1}, {-1, 10, 9}, {-11, 10, 9}, {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TrackGamePlay::WrapIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
}
