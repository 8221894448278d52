#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/e2e/ProgramRun.hpp"

namespace {
// Parses one JSON value per line. A bad line is kept as a discarded value so that callers can fail
// on it, and a missing file gives an empty list.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}
}  // namespace

TEST(ServicesRun, TheDefaultProfileFetchesRemoteValuesAndCachesThem) {
    auto dir = e2e::FreshDir("services");
    auto data = dir / "data";
    int rc = e2e::RunProgram("--headless --frames 600 --data-dir '" + data.string() + "'", dir / "out.log");
    EXPECT_EQ(rc, 0);
    auto remote = Lines(data / "sdk" / "remoteconfig.jsonl");
    ASSERT_GE(remote.size(), 3u);
    for (auto& l : remote) EXPECT_FALSE(l.is_discarded());
    // The order matters: defaults are set before the fetch, so there are values to fall back on
    // until it answers.
    EXPECT_EQ(remote[0]["call"], "setDefaults");
    EXPECT_EQ(remote[1]["call"], "fetch");
    std::ifstream in(data / "prefs.json");
    auto store = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(store.is_object());
    EXPECT_TRUE(store.contains("trackLevelToUnlockGTMode"));
    EXPECT_TRUE(store.contains("remote_ads"));

    // Consent given, the networks started: their life cycle reaches analytics as readable lines.
    auto analytics = Lines(data / "sdk" / "analytics.jsonl");
    int userIds = 0, requests = 0;
    for (auto& l : analytics) {
        ASSERT_FALSE(l.is_discarded());
        userIds += l["call"] == "setUserId";
        // Indexing a missing key on a mutable object adds a null, which compares unequal to the
        // text, so calls without a name or params are simply not counted.
        requests += l["name"] == "ad_track" && l["params"]["action_name"] == "_request";
    }
    EXPECT_EQ(userIds, 1);
    EXPECT_GT(requests, 0);
    std::filesystem::remove_all(dir);
}

TEST(ServicesRun, AProfileWithoutFirebaseLeavesTheRemoteDefaultsAndRuns) {
    auto dir = e2e::FreshDir("services-nofirebase");
    auto data = dir / "data";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the profile is complete on disk
    // before the program reads it.
    std::ofstream(dir / "profile.json") << R"({"firebase": {"dependencyStatus": "UnavailableOther"}})";
    int rc = e2e::RunProgram("--headless --frames 120 --sdk-profile '" + (dir / "profile.json").string() +
                                 "' --data-dir '" + data.string() + "'",
                             dir / "out.log");
    EXPECT_EQ(rc, 0);
    // The logs are looked for by existence, since Lines() would read a missing file and an empty
    // one alike.
    EXPECT_FALSE(std::filesystem::exists(data / "sdk" / "remoteconfig.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(data / "sdk" / "analytics.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(data / "sdk" / "max.jsonl"));  // no network without Firebase
    std::ifstream log(dir / "out.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("Could not resolve all Firebase dependencies: UnavailableOther"), std::string::npos);
    EXPECT_NE(text.find("google rc failed"), std::string::npos);
    std::filesystem::remove_all(dir);
}
