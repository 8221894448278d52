/*
 * Reads level JSON into a TrackLevelDescription, first as single documents and then as a folder of
 * files, and checks both what comes through and what the errors say. Most cases start from one
 * good document, kGood, and either use it as it stands or spoil one value of it. A refused
 * document has to name its field, and a refused file has to name itself as well. One case goes a
 * step further and builds the level, to see that the triggers in the file end up as components.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/track/LevelFiles.hpp"
#include "content/track/TrackLevels.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/modes/triggers/CarBoosterPlantform.hpp"
#include "game/modes/triggers/CarVolumeSlowdown.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using content::TrackPieceKind;

// The tests below lean on these details: "horizon" has no fourth number, "layout" gives one key
// only, piece 1 is the jump and piece 2 is the last. Changing the order of the pieces or triggers
// shifts the indices used in kBad.
const char* kGood = R"({"name": "Test 1",
  "sky": {"top": [0.1, 0.2, 0.3, 1], "horizon": [0.4, 0.5, 0.6], "ground": [0, 0, 0, 1], "sun": [10, 20, 0]},
  "layout": {"carPlaceRadius": 80},
  "pieces": [{"kind": "straight", "length": 50, "width": 14}, {"kind": "jump", "gap": 12}, {"kind": "landing"}],
  "triggers": [{"kind": "boostPad", "at": 30}, {"kind": "slowdown", "at": 90, "maxSpeed": 14, "length": 10}]})";

// A level reads whole: the start straight and the finish come around the file's pieces.
TEST(LevelFiles, AGoodLevelReadsWhole) {
    content::TrackLevelDescription d;
    std::string error;
    ASSERT_TRUE(content::LevelDescriptionFromJson(nlohmann::json::parse(kGood), d, error)) << error;
    EXPECT_EQ(d.track.name, "Test 1");
    // Three pieces from the file plus the added start and finish make five. The added start also
    // moves the file's pieces up by one, so its jump, piece 1 in the JSON, is found at index 2.
    ASSERT_EQ(d.track.pieces.size(), 5u);
    EXPECT_EQ(d.track.pieces.front().kind, TrackPieceKind::Straight);
    EXPECT_EQ(d.track.pieces[2].kind, TrackPieceKind::Jump);
    EXPECT_FLOAT_EQ(d.track.pieces[2].gap, 12);
    EXPECT_EQ(d.track.pieces.back().kind, TrackPieceKind::Finish);
    // The file gives three numbers for this colour; the alpha left out reads as 1.
    EXPECT_FLOAT_EQ(d.sky.horizon.a, 1);
    EXPECT_FLOAT_EQ(d.sky.sunEuler.y, 20);
    EXPECT_FLOAT_EQ(d.layout.carPlaceRadius, 80);
    // A key missing from "layout" keeps the struct's default. Comparing with a fresh LevelLayout
    // keeps the test right if that default changes.
    EXPECT_FLOAT_EQ(d.layout.carSpacingAngle, content::LevelLayout{}.carSpacingAngle);
    ASSERT_EQ(d.triggers.size(), 2u);
    EXPECT_EQ(d.triggers[1].kind, content::LevelTriggerKind::Slowdown);
    EXPECT_FLOAT_EQ(d.triggers[1].length, 10);
}

// The file's triggers stand in the built level beside those its pieces bring.
TEST(LevelFiles, ItsTriggersArePlaced) {
    eng::test::Runtime rt;
    content::TrackLevelDescription d;
    std::string error;
    ASSERT_TRUE(content::LevelDescriptionFromJson(nlohmann::json::parse(kGood), d, error)) << error;
    // Builds a copy of the level with or without the file's triggers and returns the number of
    // boosters and slow-downs. Both builds live in the same runtime, so the count goes through the
    // children of its own root and not through the whole scene.
    auto count = [&](bool withTriggers) {
        content::TrackLevelDescription copy = d;
        if (!withTriggers) copy.triggers.clear();
        auto* root = eng::SceneObject::Create("Level");
        EXPECT_NE(content::BuildTrackLevel(BrontixMode::Track, copy, *root), nullptr);
        return std::pair{root->GetComponentsInChildren<CarBoosterPlantform>(true).size(),
                         root->GetComponentsInChildren<CarVolumeSlowdown>(true).size()};
    };
    // Only the difference counts, because pieces can bring triggers of their own. kGood holds one
    // boost pad and one slow-down, so each count must grow by exactly one.
    const auto without = count(false), with = count(true);
    EXPECT_EQ(with.first, without.first + 1);
    EXPECT_EQ(with.second, without.second + 1);
}

// One edit to kGood and the text its error must contain. With a single edit in a row, the refusal
// can be put down to that field.
struct BadCase {
    const char* what;
    const char* path;   // JSON pointer to change
    const char* value;  // JSON text, or null to remove the key
    const char* field;  // what the error names
};
// Piece numbers in the errors count from 0 within the file, without the added start. In the spin
// rows piece 0 is a straight, so it is refused as no jump; piece 2 is the last one, so it is out
// of range; piece 1 is the real jump, which leaves the axis as the only thing wrong.
const BadCase kBad[] = {
    {"no name", "/name", nullptr, "\"name\""},
    {"no sky", "/sky", nullptr, "\"sky\""},
    {"colour not a list", "/sky/top", "\"blue\"", "sky: \"top\""},
    {"colour of two", "/sky/ground", "[1, 2]", "sky: \"ground\""},
    {"layout radius out of range", "/layout/carPlaceRadius", "-5", "layout: \"carPlaceRadius\""},
    {"layout not an object", "/layout", "3", "\"layout\""},
    {"no pieces", "/pieces", nullptr, "\"pieces\""},
    {"empty pieces", "/pieces", "[]", "\"pieces\""},
    {"unknown piece kind", "/pieces/1/kind", "\"teleport\"", "piece 1"},
    {"piece length a text", "/pieces/0/length", "\"long\"", "\"length\""},
    {"a finish in the file", "/pieces/1/kind", "\"finish\"", "piece 1"},
    {"unknown trigger", "/triggers/0/kind", "\"warp\"", "triggers 0: \"kind\""},
    {"trigger without a place", "/triggers/0/at", nullptr, "triggers 0: \"at\""},
    {"trigger place negative", "/triggers/1/at", "-4", "triggers 1: \"at\""},
    {"slow-down without a speed", "/triggers/1/maxSpeed", nullptr, "triggers 1: \"maxSpeed\""},
    {"triggers not a list", "/triggers", "{}", "\"triggers\""},
    {"a spin off a jump", "/triggers/0", R"({"kind": "spin", "piece": 0, "axis": "roll"})", "triggers 0: \"piece\" is not a jump"},
    {"a spin without a piece", "/triggers/0", R"({"kind": "spin", "axis": "roll"})", "triggers 0: \"piece\""},
    {"a spin on the last piece", "/triggers/0", R"({"kind": "spin", "piece": 2, "axis": "roll"})", "triggers 0: \"piece\" is out"},
    {"a spin with no axis", "/triggers/0", R"({"kind": "spin", "piece": 1})", "triggers 0: \"axis\""},
    {"a spin of an unknown axis", "/triggers/0", R"({"kind": "spin", "piece": 1, "axis": "twirl"})", "triggers 0: \"axis\""},
};

TEST(LevelFiles, ABadLevelNamesItsField) {
    for (const BadCase& c : kBad) {
        // Parsed again for each row, so that one row's edit does not carry over into the next.
        nlohmann::json j = nlohmann::json::parse(kGood);
        const nlohmann::json::json_pointer at(c.path);
        // A value overwrites what the pointer names. A null erases the last part of the pointer
        // from its parent: "/triggers/0/at" removes "at" from the first trigger. Erasing by name
        // works on objects only, so a row with null must end in a key, not in a list index.
        if (c.value) j[at] = nlohmann::json::parse(c.value);
        else j[at.parent_pointer()].erase(at.back());
        content::TrackLevelDescription d;
        std::string error;
        // EXPECT rather than ASSERT lets the remaining rows run after one fails; c.what tells
        // which row it was.
        EXPECT_FALSE(content::LevelDescriptionFromJson(j, d, error)) << c.what;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
    }
}

// A bad file in the folder is one error line naming the file and the field, and the list goes on
// without it, in name order.
TEST(LevelFiles, TheListSkipsABadFile) {
    eng::test::Runtime rt;
    const auto folder = rt.runtime().dataDir() / "levels";
    std::filesystem::create_directories(folder);
    nlohmann::json two = nlohmann::json::parse(kGood);
    two["name"] = "Test 2";
    // Written before test-01, so the order of creation cannot pass for name order. Each temporary
    // stream closes at the end of its statement, which puts the text on disk before the folder is
    // read.
    std::ofstream(folder / "test-02.json") << two.dump();
    std::ofstream(folder / "test-01.json") << kGood;
    nlohmann::json bad = nlohmann::json::parse(kGood);
    bad["pieces"][0]["width"] = "wide";
    std::ofstream(folder / "test-03.json") << bad.dump();
    std::ofstream(folder / "test-04.json") << "{ not json";
    // A good level under another prefix: if the prefix were ignored, the list would hold three
    // levels.
    std::ofstream(folder / "other-01.json") << kGood;
    eng::LogCapture log;
    auto levels = content::ReadLevelFiles(folder, "test");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].track.name, "Test 1");
    EXPECT_EQ(levels[1].track.name, "Test 2");
    int errors = 0;
    for (const auto& line : log.Lines()) errors += line.level == eng::LogLevel::Error;
    // One error for the wrong width in test-03 and one for the broken JSON in test-04.
    EXPECT_EQ(errors, 2);
    // Both texts must stand in the same line, so a file name in one line and the field in another
    // do not count.
    bool named = false;
    for (const auto& line : log.Lines())
        named |= line.text.find("test-03.json: ") != std::string::npos &&
                 line.text.find("piece 0: \"width\" is not a number") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(log.Contains("test-04.json: is not valid JSON", eng::LogLevel::Error));
}

// The shipped files all read: none is skipped.
TEST(LevelFiles, EveryShippedFileReads) {
    eng::LogCapture log;
    for (const char* prefix : {"track", "ramp"}) {
        // The number of files is taken from the folder itself, so a new level needs no change
        // here. A skipped file leaves the list shorter than this count.
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(BRONTIX_CONTENT_DIR) / "levels"))
            files += e.path().filename().string().starts_with(std::string(prefix) + "-");
        EXPECT_EQ(content::ReadLevelFiles(std::filesystem::path(BRONTIX_CONTENT_DIR) / "levels", prefix).size(), files)
            << prefix;
    }
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

}  // namespace
