/*
 * Checks the preference store and the JSON config assets against real files in temporary folders.
 * Most preference tests prepare or damage prefs.json, start a test::Runtime on its folder, then
 * look at the values through the static Prefs calls, at the messages through the runtime's log and
 * at the files themselves. The inner blocks matter: they end one runtime before the next opens the
 * same folder, because a store whose folder is in use becomes read-only. Prefs::faults() is state
 * shared by the whole process, so a test that sets it must clear it again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Prefs.hpp"
#include "engine/core/Resources.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// A file that cannot be opened reads as an empty string, which the racing test relies on before
// the first save.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}
// The folders are made first because ofstream does not create them. The stream is a temporary, so
// the text is written and the file closed before this returns.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
// The process id keeps test programs running side by side apart. Leftovers are removed, but the
// folder itself is not created here.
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
        // The defaults passed from here on differ from the stored values, so a value lost in the
        // restart would show.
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
        // The partial file is neither read as the store nor reported as an error; 5 comes from the
        // last complete save.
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

namespace {
// Files beside the store whose names start with `prefix`, with their text.
std::vector<std::pair<fs::path, std::string>> Beside(const fs::path& dir, const std::string& prefix) {
    // Directory order is unspecified, so callers check the size and take an element only when
    // there is exactly one.
    std::vector<std::pair<fs::path, std::string>> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) out.emplace_back(e.path(), ReadFile(e.path()));
    return out;
}
}  // namespace

TEST(Prefs, UnreadableStoreIsMovedAsideAndGameStartsFresh) {
    // The first text is not JSON; the second is valid JSON whose root is not an object. Both count
    // as unreadable.
    for (std::string bad : {"not json at all", "[1,2,3]"}) {
        auto dir = TempDir("bad");
        WriteFile(dir / "prefs.json", bad);
        {
            test::Runtime rt(dir);
            EXPECT_FALSE(Prefs::HasKey("k"));
            EXPECT_TRUE(rt.logs().Contains("could not be read", LogLevel::Error)) << bad;
            EXPECT_TRUE(rt.logs().Contains("moved to", LogLevel::Error)) << bad;
            auto aside = Beside(dir, "prefs.json.unreadable-");
            ASSERT_EQ(aside.size(), 1u) << bad;
            EXPECT_EQ(aside[0].second, bad);
            // The old name must be free again, which tells a move from a copy.
            EXPECT_FALSE(fs::exists(dir / "prefs.json"));
        }
        fs::remove_all(dir);
    }
}

// When the unreadable store cannot be renamed it is copied aside; when that fails too it stays in place,
// untouched, and the run saves nothing. The log says which happened.
TEST(Prefs, AStoreThatCannotBeMovedAsideIsCopiedOrLeftAlone) {
    const std::string bad = "{ garbled";
    // The first two flags are the faults to inject, the rest is the expected outcome.
    struct Case {
        bool renameFails, copyFails;
        const char* says;
        bool copied, readOnly;
    };
    for (Case c : {Case{true, false, "so it was copied to", true, false},
                   Case{true, true, "left in place untouched", false, true}}) {
        SCOPED_TRACE(c.says);
        auto dir = TempDir("aside");
        WriteFile(dir / "prefs.json", bad);
        // The faults must be set before the runtime starts, since that is when the store is read
        // and put aside. They are cleared right after, so the save further down runs without them.
        Prefs::faults() = {c.renameFails, c.copyFails};
        {
            test::Runtime rt(dir);
            Prefs::faults() = {};
            EXPECT_TRUE(rt.logs().Contains(c.says, LogLevel::Error));
            EXPECT_FALSE(rt.logs().Contains("moved to"));
            EXPECT_EQ(rt.runtime().prefs().readOnly(), c.readOnly);
            auto aside = Beside(dir, "prefs.json.unreadable-");
            ASSERT_EQ(aside.size(), c.copied ? 1u : 0u);
            if (c.copied) { EXPECT_EQ(aside[0].second, bad); }
            Prefs::SetInt("coins", 3);
            // With a copy made the store may be overwritten, so saving works; without one the save
            // must report failure.
            EXPECT_EQ(rt.runtime().prefs().SaveToDisk(), !c.readOnly);
            if (c.readOnly) {
                EXPECT_EQ(ReadFile(dir / "prefs.json"), bad) << "never overwritten";
                EXPECT_TRUE(rt.logs().Contains("read-only for this run", LogLevel::Error));
                // The new value stays marked as unsaved because it never reached the disk.
                EXPECT_TRUE(rt.runtime().prefs().unsaved());
            }
        }
        // Checked once more after the runtime is gone, so a write during shutdown would show.
        if (c.readOnly) { EXPECT_EQ(ReadFile(dir / "prefs.json"), bad) << "not even on quit"; }
        fs::remove_all(dir);
    }
    Prefs::faults() = {};
}

// One entry that cannot be read costs that entry only: the rest loads and the entry's text is kept under a
// backup key, through later saves.
TEST(Prefs, ABadEntryIsKeptAsideAndTheRestLoads) {
    auto dir = TempDir("entry");
    // Four entries are bad: 1e39 is beyond a float's largest value of about 3.4e38, 3000000000 is
    // beyond a 32-bit int's 2147483647, "bare" is not an object, and "kind" holds text where an
    // int is declared. The tiny negative float is in range and must load.
    WriteFile(dir / "prefs.json", R"({
        "music": {"type": "float", "value": 1e39},
        "user_data": {"type": "string", "value": "{\"cash\":7}"},
        "coins": {"type": "int", "value": 5},
        "big": {"type": "int", "value": 3000000000},
        "bare": 5,
        "kind": {"type": "int", "value": "x"},
        "tiny": {"type": "float", "value": -1e-3}})");
    // The second pass reads what the first one saved. The backups are ordinary entries by then, so
    // the bad keys stay absent and no warning is repeated.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "after a save");
        test::Runtime rt(dir);
        EXPECT_EQ(Prefs::GetInt("coins"), 5);
        EXPECT_EQ(Prefs::GetString("user_data"), "{\"cash\":7}");
        EXPECT_FLOAT_EQ(Prefs::GetFloat("tiny"), -1e-3f);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("music", 1), 1) << "the default, not infinity";
        for (const char* key : {"music", "big", "bare", "kind"}) {
            EXPECT_FALSE(Prefs::HasKey(key)) << key;
            EXPECT_TRUE(Prefs::HasKey(Prefs::BackupKey(key))) << key;
        }
        // The backup holds the entry as the JSON library prints it, so the number reads 1e+39 and
        // not 1e39 as in the file.
        EXPECT_NE(Prefs::GetString(Prefs::BackupKey("music")).find("1e+39"), std::string::npos)
            << Prefs::GetString(Prefs::BackupKey("music"));
        EXPECT_TRUE(Beside(dir, "prefs.json.unreadable-").empty()) << "the store itself stays";
        if (run == 0) {
            // One warning for each of the four bad entries.
            EXPECT_EQ(rt.logs().Count(LogLevel::Warning), 4u);
            EXPECT_EQ(rt.logs().Count(LogLevel::Error), 0u);
            EXPECT_TRUE(Prefs::HasKey("user_data"));
            EXPECT_TRUE(rt.runtime().prefs().SaveToDisk());
        } else {
            EXPECT_EQ(rt.logs().Count(LogLevel::Warning), 0u);
        }
    }
    fs::remove_all(dir);
}

// A backup takes a free key: an entry that already has the backup's name stays as it was.
TEST(Prefs, ABackupNeverTakesAnExistingKey) {
    auto dir = TempDir("backup-key");
    WriteFile(dir / "prefs.json", R"({
        "music": {"type": "float", "value": 1e39},
        "music.unreadable": {"type": "string", "value": "an older backup"}})");
    test::Runtime rt(dir);
    EXPECT_EQ(Prefs::GetString("music.unreadable"), "an older backup");
    // The plain backup name is taken, so the new backup gets the suffix -2 and both texts stay
    // readable.
    EXPECT_NE(Prefs::GetString("music.unreadable-2").find("1e+39"), std::string::npos);
    EXPECT_TRUE(rt.logs().Contains("kept under \"music.unreadable-2\"", LogLevel::Warning));
    fs::remove_all(dir);
}

// Numbers that are not finite are never stored, so every store written reads back.
TEST(Prefs, NonFiniteFloatsAreRefused) {
    auto dir = TempDir("finite");
    {
        test::Runtime rt(dir);
        Prefs::SetFloat("music", 0.5f);
        for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()})
            Prefs::SetFloat("music", bad);
        Prefs::SetFloat("fresh", std::numeric_limits<float>::infinity());
        // Three refused values for "music" and one for "fresh" make four warnings.
        EXPECT_EQ(rt.logs().Count(LogLevel::Warning), 4u);
        // A refusal keeps the earlier value, and for a new key it creates nothing.
        EXPECT_FLOAT_EQ(Prefs::GetFloat("music"), 0.5f);
        EXPECT_FALSE(Prefs::HasKey("fresh"));
        EXPECT_TRUE(rt.runtime().prefs().SaveToDisk());
    }
    test::Runtime rt(dir);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("music"), 0.5f);
    EXPECT_EQ(rt.logs().Count(LogLevel::Warning), 0u);
    fs::remove_all(dir);
}

// Bytes that are not UTF-8 never make saving throw; they are replaced and the rest is kept.
TEST(Prefs, TextThatIsNotUtf8IsSavedWithReplacements) {
    auto dir = TempDir("utf8");
    {
        test::Runtime rt(dir);
        // The literal is split because a hex escape takes every hex digit that follows: "\xe9e"
        // would be read as one number.
        Prefs::SetString("name", std::string("Ren\xe9" "e\xff"));
        // Keys are tested too: 0xC3 opens a two-byte sequence that never ends.
        Prefs::SetString(std::string("key\xc3"), "v");
        Prefs::SetInt("coins", 9);
        EXPECT_TRUE(rt.runtime().prefs().SaveToDisk());
    }
    test::Runtime rt(dir);
    // Each bad byte has become U+FFFD, which is EF BF BD in UTF-8; the letters around it are
    // unchanged.
    EXPECT_EQ(Prefs::GetString("name"), "Ren\xef\xbf\xbd" "e\xef\xbf\xbd");
    EXPECT_EQ(Prefs::GetInt("coins"), 9);
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 0u);
    fs::remove_all(dir);
}

// A save with nothing changed since the last writes nothing: quitting syncs the store once.
TEST(Prefs, UnchangedStoreIsNotWrittenAgain) {
    auto dir = TempDir("once");
    struct stat st {};
    // The inode number shows whether the store was rewritten: a save puts a new file in place of
    // the old one, so the number changes even when the text would be the same. 0 means there is no
    // file.
    auto ino = [&] { return ::stat((dir / "prefs.json").c_str(), &st) == 0 ? st.st_ino : 0; };
    test::Runtime rt(dir);
    Prefs::SetInt("coins", 1);
    Prefs::Save();
    auto first = ino();
    ASSERT_NE(first, 0u);
    Prefs::Save();
    // Setting the value already held must not mark the store as changed.
    Prefs::SetInt("coins", 1);
    Prefs::Save();
    rt.runtime().RaiseQuit();
    EXPECT_EQ(ino(), first) << "rewritten without a change";
    EXPECT_FALSE(rt.runtime().prefs().unsaved());
    Prefs::SetInt("coins", 2);
    Prefs::Save();
    // The counterpart: a real change does replace the file, so the equal numbers above mean
    // something.
    EXPECT_NE(ino(), first);
    fs::remove_all(dir);
}

// One game per data folder: a second instance reads but never writes, and leaves the first one's
// temporary files alone; the first removes temporaries left by a killed run.
TEST(Prefs, TheDataFolderBelongsToOneInstance) {
    auto dir = TempDir("lock");
    // Leftovers come in two spellings, with and without a random suffix, and the start below must
    // clear both.
    WriteFile(dir / "prefs.json.tmp-Ab12Cd", "{\"half");
    WriteFile(dir / "prefs.json.tmp", "{\"old");
    // This runtime stays alive to the end of the test and so holds the folder while the second
    // store opens it.
    test::Runtime first(dir);
    EXPECT_TRUE(Beside(dir, "prefs.json.tmp").empty());
    Prefs::SetInt("coins", 4);
    Prefs::Save();
    auto saved = ReadFile(dir / "prefs.json");
    // Written after the first instance has started, so it stands for a save still under way.
    WriteFile(dir / "prefs.json.tmp-Zz99Yy", "{\"in flight");
    {
        Prefs second(dir / "prefs.json");
        EXPECT_TRUE(second.folderInUse());
        EXPECT_TRUE(second.readOnly());
        EXPECT_TRUE(first.logs().Contains("is in use by another instance of the game", LogLevel::Error));
        EXPECT_EQ(std::get<int>(*second.Get("coins")), 4);
        // Set changes only the second store's memory; the refusal comes when it tries to save.
        second.Set("coins", 5);
        EXPECT_FALSE(second.SaveToDisk());
        EXPECT_EQ(Beside(dir, "prefs.json.tmp").size(), 1u) << "the first one's file is not touched";
    }
    // Compared after the second store is destroyed, so its destructor must not have written
    // either.
    EXPECT_EQ(ReadFile(dir / "prefs.json"), saved);
    EXPECT_FALSE(first.runtime().prefs().folderInUse());
    fs::remove_all(dir);
}

// Every save writes a temporary file of its own: saves racing on one folder never leave a torn store.
TEST(Prefs, RacingSavesNeverTearTheStore) {
    auto dir = TempDir("race");
    fs::create_directories(dir);
    auto file = dir / "prefs.json";
    // Both threads share this one store, so Set and SaveToDisk run concurrently on the same
    // object.
    Prefs a(file);
    std::atomic<int> running{2};
    // A long value makes each write take longer, which gives the reader more chance to meet a
    // half-written file.
    std::string big(20000, 'x');
    auto writer = [&](int who) {
        for (int i = 0; i < 30; ++i) {
            a.Set("n" + std::to_string(who), i);
            // The changing suffix matters: a store without changes is not written again.
            a.Set("big", big + std::to_string(i));
            a.SaveToDisk();
        }
        --running;
    };
    std::thread w1(writer, 1), w2(writer, 2);
    int reads = 0, torn = 0;
    while (running > 0) {
        std::string text = ReadFile(file);
        // Before the first save there is no file, so empty text counts neither as a read nor as
        // torn.
        if (text.empty()) continue;
        ++reads;
        // With false as the third argument the parser does not throw but returns a discarded value
        // for broken text.
        if (nlohmann::json::parse(text, nullptr, false).is_discarded()) ++torn;
    }
    // The counter reaches zero just before the threads end, so they must still be joined;
    // destroying a joinable thread ends the program.
    w1.join();
    w2.join();
    EXPECT_EQ(torn, 0) << "of " << reads;
    EXPECT_TRUE(Beside(dir, "prefs.json.tmp").empty());
    fs::remove_all(dir);
}

namespace {
// Each field is its own fallback in FromJson, so a key absent from the file keeps the default. The
// enables counter shows how often the asset was brought to life.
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
    WriteFile(content / "resources" / "List.json", R"([1, 2])");
    // The outer runtime supplies the log and a data folder. The inner one supplies the content
    // folder, and its data goes to a subfolder because a data folder belongs to one instance.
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
    // The same pointer and a single OnEnable call show that the second load came from the cache.
    EXPECT_EQ(Resources::Load<Tuning>("Tuning"), t);
    EXPECT_EQ(t->enables, 1);
    // A missing file, broken JSON and a name leading out of the resources folder all give null.
    EXPECT_EQ(Resources::Load<Tuning>("Missing"), nullptr);
    EXPECT_EQ(Resources::Load<Tuning>("Broken"), nullptr);
    EXPECT_EQ(Resources::Load<Tuning>("../Tuning"), nullptr);
    // A root that is not an object leaves every field at its default, with a warning.
    auto* list = Resources::Load<Tuning>("List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->gears, 5);
    EXPECT_TRUE(rt.logs().Contains("Resource List is not a JSON object", LogLevel::Warning));
    EXPECT_TRUE(rt.logs().Contains("Resource not found: Missing", LogLevel::Error));
    EXPECT_TRUE(rt.logs().Contains("not valid JSON", LogLevel::Error));
    fs::remove_all(content);
}
