#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/ProgramRun.hpp"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
bool Asked(const std::string& log, const std::string& placement) {
    return log.find("asks for an interstitial at \"" + placement + "\"") != std::string::npos;
}

// The main road from home as a new player takes it: splash, PLAY, the Track mode, the first tile, the
// garage's PLAY, Track level 1 to its result screen and HOME; then the second start of the program.
TEST(HomeRun, AutoplayPlaysTheMainRoadFromHomeAndBack) {
    auto dir = e2e::FreshDir("home-road");
    const std::string data = (dir / "data").string();
    int rc = e2e::RunProgram("--headless --autoplay --frames 9000 --data-dir '" + data + "'", dir / "first.log");
    std::string log = ReadAll(dir / "first.log");
    EXPECT_EQ(rc, 0) << log;
    for (const char* line : {"Autoplay: tap HomeCanvas/HomeMenu/PlayButton", "Track level 1 finished",
                             "Autoplay: tap TrackCompleteUI/HomeButton", "Autoplay: home again"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_FALSE(Asked(log, "load_track")) << log;
    EXPECT_TRUE(Asked(log, "load_garage")) << log;
    EXPECT_EQ(log.find("app-open"), std::string::npos) << log;

    rc = e2e::RunProgram("--headless --autoplay --frames 9000 --data-dir '" + data + "'", dir / "second.log");
    log = ReadAll(dir / "second.log");
    EXPECT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("asks for an app-open ad at \"APPOPENAD_OPEN_GAME\""), std::string::npos) << log;
    EXPECT_TRUE(Asked(log, "load_track")) << log;
    EXPECT_NE(log.find("Autoplay: home again"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

// A run that cannot get home (too few frames) fails.
TEST(HomeRun, AnAutoplayRunThatDoesNotGetHomeFails) {
    auto dir = e2e::FreshDir("home-short");
    EXPECT_EQ(e2e::RunProgram("--headless --autoplay --frames 200 --data-dir '" + (dir / "data").string() + "'",
                              dir / "out.log"),
              1);
    std::filesystem::remove_all(dir);
}

}  // namespace
