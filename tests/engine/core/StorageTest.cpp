#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Prefs.hpp"
#include "engine/core/Resources.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
fs::path TempDir(const std::string& name) {
    auto d = fs::temp_directory_path() / ("brontix-storage-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}
}  // namespace

TEST(Prefs, ValuesSurviveARestart) {
    auto dir = TempDir("restart");
    {
        test::Runtime rt(dir);
        Prefs::SetInt("Haptic", 0);
        Prefs::SetFloat("music", 0.25f);
        Prefs::SetString("user_data", "{\"a\":1}");
        EXPECT_TRUE(Prefs::HasKey("Haptic"));
        Prefs::DeleteKey("Haptic");
        EXPECT_FALSE(Prefs::HasKey("Haptic"));
        EXPECT_EQ(Prefs::GetInt("Haptic", 1), 1);
        Prefs::SetInt("Haptic", 0);
        rt.Restart();
        EXPECT_EQ(Prefs::GetInt("Haptic", 1), 0);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("music", 1), 0.25f);
        EXPECT_EQ(Prefs::GetString("user_data"), "{\"a\":1}");
        // A value of another type reads as the default.
        EXPECT_EQ(Prefs::GetInt("music", 7), 7);
    }
    fs::remove_all(dir);
}

TEST(Prefs, KillDuringSaveLeavesLastGoodStore) {
    auto dir = TempDir("kill");
    {
        test::Runtime rt(dir);
        Prefs::SetInt("coins", 5);
        Prefs::Save();
    }
    // A save cut short leaves only a partial temporary file beside the store.
    WriteFile(dir / "prefs.json.tmp", "{\"coins\": {\"type\": \"int\", \"va");
    {
        test::Runtime rt(dir);
        EXPECT_EQ(Prefs::GetInt("coins"), 5);
        EXPECT_EQ(rt.logs().Count(LogLevel::Error), 0u);
        Prefs::SetInt("coins", 6);
        Prefs::Save();
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    }
    {
        test::Runtime rt(dir);
        EXPECT_EQ(Prefs::GetInt("coins"), 6);
    }
    fs::remove_all(dir);
}

TEST(Prefs, UnreadableStoreIsMovedAsideAndGameStartsFresh) {
    for (std::string bad : {"not json at all", "[1,2,3]", "{\"k\": 5}", "{\"k\": {\"type\": \"int\", \"value\": \"x\"}}"}) {
        auto dir = TempDir("bad");
        WriteFile(dir / "prefs.json", bad);
        {
            test::Runtime rt(dir);
            EXPECT_FALSE(Prefs::HasKey("k"));
            EXPECT_TRUE(rt.logs().Contains("could not be read", LogLevel::Error)) << bad;
            bool kept = false;
            for (auto& e : fs::directory_iterator(dir))
                if (e.path().filename().string().starts_with("prefs.json.unreadable-"))
                    kept = ReadFile(e.path()) == bad;
            EXPECT_TRUE(kept) << bad;
        }
        fs::remove_all(dir);
    }
}

namespace {
struct Tuning : ConfigAsset {
    float grip = 1.f;
    int gears = 5;
    int enables = 0;
    void FromJson(const nlohmann::json& j) override {
        grip = j.value("grip", grip);
        gears = j.value("gears", gears);
    }
    void OnEnable() override { ++enables; }
};
}  // namespace

TEST(Resources, ConfigAssetsAreReadOnceAndCached) {
    auto content = TempDir("content");
    WriteFile(content / "resources" / "Tuning.json", R"({"grip": 2.5})");
    WriteFile(content / "resources" / "Broken.json", R"({"grip": )");
    test::Runtime rt;
    RuntimeOptions options;
    auto clock = std::make_unique<ManualClock>();
    options.clock = std::move(clock);
    options.dataDir = rt.dataDir() / "inner";
    options.contentDir = content;
    Runtime inner(std::move(options));
    auto* t = Resources::Load<Tuning>("Tuning");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->grip, 2.5f);
    EXPECT_EQ(t->gears, 5);  // absent key keeps its default
    EXPECT_EQ(Resources::Load<Tuning>("Tuning"), t);
    EXPECT_EQ(t->enables, 1);
    EXPECT_EQ(Resources::Load<Tuning>("Missing"), nullptr);
    EXPECT_EQ(Resources::Load<Tuning>("Broken"), nullptr);
    EXPECT_EQ(Resources::Load<Tuning>("../Tuning"), nullptr);
    EXPECT_TRUE(rt.logs().Contains("Resource not found: Missing", LogLevel::Error));
    EXPECT_TRUE(rt.logs().Contains("not valid JSON", LogLevel::Error));
    fs::remove_all(content);
}
