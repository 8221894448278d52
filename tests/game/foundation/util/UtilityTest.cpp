/*
 * Checks small helpers for lists, vectors, rotations, number and date texts, JSON arrays and the
 * frame counter, mostly by tables of inputs with expected results. The shuffle test seeds the
 * shared random generator itself so a failing case can be repeated. Tests that create scene
 * objects construct a test::Runtime first. TUtils names Tarnel::Utils, while ::Utils is a separate
 * class, so the leading colons matter.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "game/foundation/records/AdsData.hpp"
#include "game/character/CarInteractable.hpp"
#include "game/foundation/util/GameUtility.hpp"
#include "game/foundation/records/JsonUtilityArrays.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/foundation/util/ListExtension.hpp"
#include "game/foundation/util/MultiKeyDictionary.hpp"
#include "game/foundation/util/QuaternionExtension.hpp"
#include "game/foundation/util/SpringSimulation.hpp"
#include "game/foundation/Tarnel/ExtensionMethods.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "game/foundation/Tarnel/FPSCounter.hpp"
#include "game/foundation/Tarnel/Utils.hpp"
#include "game/foundation/util/Utils.hpp"
#include "game/foundation/util/VectorExtension.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using TUtils = Tarnel::Utils;

// Shuffle must produce a single cycle, which is stricter than a random order: an ordinary shuffle
// may leave an element where it was.
TEST(Shuffle, EveryElementLeavesItsPlace) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        Random::InitState(seed);
        for (int n : {2, 3, 7}) {
            std::vector<int> list(static_cast<size_t>(n));
            // Each value equals its starting index, so after the shuffle list[i] can be read as a
            // link from position i to the next.
            std::iota(list.begin(), list.end(), 0);
            ListExtension::Shuffle(list);
            // One cycle through all positions: following it from 0 visits every element.
            int at = 0, steps = 0;
            // For 3 elements, {1, 2, 0} runs 0, 1, 2 and back to 0 in 3 steps and passes; {1, 0,
            // 2} is back after 2 steps and fails. The step limit ends the walk if it does not
            // return to 0.
            do {
                EXPECT_NE(list[static_cast<size_t>(at)], at);
                at = list[static_cast<size_t>(at)];
                ++steps;
            } while (at != 0 && steps <= n);
            EXPECT_EQ(steps, n) << "seed " << seed << ", " << n << " elements";
        }
    }
    std::vector<int> one{5}, none;
    ListExtension::Shuffle(one);
    ListExtension::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST(GameUtility, TheCarInteractableSitsOnTheFifthChild) {
    test::Runtime rt;
    SceneObject* car = SceneObject::Create("car_9");
    car->SetActive(false);  // as a template: the controller's creation step adds children of its own
    auto* controller = car->AddComponent<KVD_CarController>();
    for (int i = 0; i < 4; ++i) SceneObject::Create("part", &car->transform());
    // The four parts take indices 0 to 3, so child 4 does not exist yet: the lookup must return
    // null and log an error naming the car.
    EXPECT_EQ(GameUtility::GetCarInteractable(*controller), nullptr);
    EXPECT_TRUE(rt.logs().Contains("Car car_9 has no interactable on child 4", LogLevel::Error));
    auto* door = SceneObject::Create("Interactable", &car->transform())->AddComponent<CarInteractable>();
    EXPECT_EQ(GameUtility::GetCarInteractable(*controller), door);

    Vector3 v{3, 0, 4};
    float length = 0;
    // Only the length comes back, the root of 9 + 16; v keeps its value and is not scaled to
    // length 1.
    GameUtility::NormalizeWithLength(v, length);
    EXPECT_FLOAT_EQ(length, 5);
    EXPECT_EQ(v, Vector3(3, 0, 4));
}

TEST(VectorExtension, ComponentsAndAxes) {
    EXPECT_EQ(VectorExtension::SetX({1, 2, 3}, 9), Vector3(9, 2, 3));
    EXPECT_EQ(VectorExtension::SetY({1, 2, 3}, 9), Vector3(1, 9, 3));
    EXPECT_EQ(VectorExtension::SetZ({1, 2, 3}, 9), Vector3(1, 2, 9));
    // A quarter turn about y carries forward from +z to +x and right from +x to -z, which pins the
    // direction of positive angles.
    Quaternion turn = Quat::Euler(0, 90, 0);
    auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(VectorExtension::Foward(turn), {1, 0, 0}));
    EXPECT_TRUE(near(VectorExtension::Right(turn), {0, 0, -1}));
    EXPECT_TRUE(near(VectorExtension::Up(turn), {0, 1, 0}));
}

TEST(TarnelUtils, NumberTexts) {
    struct Dot {
        float n;
        const char* text;
    };
    // Here the suffix starts at 1000, at most two decimals are kept with trailing zeros dropped
    // (1.5M, not 1.50M), and a negative amount shows as 0.
    for (auto c : {Dot{999, "999"}, Dot{1000, "1K"}, Dot{0, "0"}, Dot{-5, "0"}, Dot{1234.5f, "1.23K"},
                   Dot{1500000, "1.5M"}, Dot{0.5f, "0.5"}, Dot{2.5e9f, "2.5B"}})
        EXPECT_EQ(TUtils::NumberToKMBWithDot(c.n), c.text) << c.n;
    struct Kmb {
        long long n;
        const char* text;
    };
    // The whole-number form waits until 10000 for K, and 9999999 still shows as 9999K. It cuts
    // rather than rounds, so 99999999 is 99M and not 100M, and it keeps the minus sign.
    for (auto c : {Kmb{15000, "15K"}, Kmb{9999, "9999"}, Kmb{10000, "10K"}, Kmb{-15000, "-15K"},
                   Kmb{9999999, "9999K"}, Kmb{99999999, "99M"}, Kmb{20000000000000LL, "20T"}})
        EXPECT_EQ(TUtils::NumberToKMB(c.n), c.text) << c.n;
}

TEST(TarnelUtils, AnglesGeometryAndBytes) {
    struct Angle {
        float in, out;
    };
    // The result lies from 0 up to but not including 360, even several turns away: -390 plus 720
    // is 330, and 360 itself becomes 0.
    for (auto c : {Angle{-30, 330}, Angle{720, 0}, Angle{30, 30}, Angle{360, 0}, Angle{-360, 0}, Angle{-390, 330},
                   Angle{400, 40}})
        EXPECT_NEAR(TUtils::Clamp0360(c.in), c.out, 1e-4) << c.in;
    Vector2 rotated = TUtils::RotateVector2({1, 0}, 90);
    EXPECT_NEAR(rotated.x, 0, 1e-6);
    EXPECT_NEAR(rotated.y, 1, 1e-6);
    std::string text = JsonUtilityArrays::ToJson(std::vector<RewardedAdCounter>{{"a", 1}, {"b", 2}});
    // The array is wrapped in an object under "Items", and FromJson takes the same shape back.
    EXPECT_EQ(text, R"({"Items":[{"id":"a","count":1},{"id":"b","count":2}]})");
    auto back = JsonUtilityArrays::FromJson<RewardedAdCounter>(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].count, 2);
    {
        LogCapture logs;
        // Broken text gives an empty list and a logged error instead of an exception.
        EXPECT_TRUE(JsonUtilityArrays::FromJson<RewardedAdCounter>("{").empty());
        EXPECT_TRUE(logs.Contains("not JSON", LogLevel::Error));
    }

    MultiKeyDictionary<std::string, int, float> table;
    // Asking about a first key that is absent must simply give false; the row for "a" is made by
    // the assignment below.
    EXPECT_FALSE(table.ContainsKey("a", 1));
    table["a"][1] = 2.5f;
    EXPECT_TRUE(table.ContainsKey("a", 1));
    EXPECT_FALSE(table.ContainsKey("a", 2));

    auto deck = ::Utils::CreateShuffledDeck(std::vector<int>{1, 2, 3, 4});
    std::vector<int> dealt;
    while (!deck.empty()) dealt.push_back(deck.top()), deck.pop();
    // The dealing order is random, so the cards are sorted before comparing: the deck must hold
    // each card once, with none lost.
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(::Utils::ClaimAbs(-3, 1), -3);

    Quaternion a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 80, 0);
    Quaternion half = QuaternionExtension::Slerp(a, b, 0.5f, true);
    // Halfway from 10 to 80 degrees is 45.
    EXPECT_NEAR(Quat::Angle(half, Quat::Euler(0, 45, 0)), 0, 0.05);
    // The short way gives the same blend when the second rotation is written the other way round.
    Quaternion flipped = QuaternionExtension::Slerp(QuaternionExtension::ScalarMultiply(a, -1), b, 0.5f, true);
    // Negating all four components gives the same rotation but the opposite sign in the dot
    // product with b; without a correction the blend would go the long way round.
    EXPECT_NEAR(Quat::Angle(flipped, half), 0, 0.05);
    // With equal rotations the angle between them is 0, where the usual slerp formula divides by a
    // sine of 0.
    EXPECT_NEAR(Quat::Angle(QuaternionExtension::Slerp(a, a, 0.3f, true), a), 0, 0.05);
    Vector3 mid = QuaternionExtension::Slerp(Vector3(1, 0, 0), Vector3(0, 0, 1), 0.5f);
    // The blend follows the arc and stays at length 1, so both parts are about 0.707; a
    // straight-line blend would give 0.5.
    EXPECT_NEAR(mid.x, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(mid.z, std::sqrt(0.5f), 1e-5);
}

TEST(FPSCounter, AveragesOverItsIntervalAndDrawsItsLabel) {
    test::Runtime rt;
    auto* counter = SceneObject::Create("fps")->AddComponent<Tarnel::FPSCounter>();
    rt.Steps(30, 0.02);  // 0.6 s at 50 frames a second: one interval has closed
    EXPECT_NEAR(counter->fps(), 50.f, 0.01f);
    EXPECT_EQ(counter->Label(), "50.00FPS");
    auto* label = DebugPanel::Get().recorder().Find(DebugCall::Kind::Label, "50.00FPS");
    // The checks below read through the pointer, so the test has to stop here if no such label was
    // drawn.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect.x, 15.f);
    EXPECT_EQ(label->rect.y, 80.f);
    EXPECT_EQ(label->style.fontSize, 25);
    EXPECT_TRUE(label->style.bold);
    // Gone with its object.
    Destroy(&counter->sceneObject());
    rt.Step();
    rt.Step();
    EXPECT_FALSE(DebugPanel::Get().recorder().Shows("FPS"));
}

TEST(TarnelUtils, ParseHttpDateReadsOnlyTheStandardForm) {
    using namespace std::chrono;
    struct Case {
        const char* text;
        bool parses;
    };
    // Every field is checked for range and form: 29 February needs a leap year, hour 24 and minute
    // 60 are refused, the zone must be GMT, and the older dashed form with a full weekday name is
    // not read.
    for (Case c : {Case{"Wed, 21 Oct 2015 07:28:00 GMT", true}, Case{"Thu, 29 Feb 2024 23:59:59 GMT", true},
                   Case{"Thu, 29 Feb 2023 12:00:00 GMT", false}, Case{"Wed, 21 Oct 2015 24:00:00 GMT", false},
                   Case{"Wed, 21 Oct 2015 07:60:00 GMT", false}, Case{"Wed, 21 Foo 2015 07:28:00 GMT", false},
                   Case{"Xyz, 21 Oct 2015 07:28:00 GMT", false}, Case{"Wed, 21 Oct 2015 07:28:00 UTC", false},
                   Case{"Wed, 21 Oct 2015 07:28:00", false}, Case{"Wednesday, 21-Oct-15 07:28:00 GMT", false},
                   Case{"Wed, 2x Oct 2015 07:28:00 GMT", false}, Case{"", false},
                   // Real dates the clock cannot hold.
                   Case{"Mon, 21 Oct 1007 07:28:00 GMT", false}, Case{"Sat, 21 Oct 9999 07:28:00 GMT", false}}) {
        EXPECT_EQ(TUtils::ParseHttpDate(c.text).has_value(), c.parses) << c.text;
    }
    auto t = TUtils::ParseHttpDate("Wed, 21 Oct 2015 07:28:00 GMT");
    ASSERT_TRUE(t);
    // Seconds since 1970 in UTC: 16729 days of 86400 seconds, plus 26880 for 07:28. A conversion
    // through local time would miss this.
    EXPECT_EQ(duration_cast<seconds>(t->time_since_epoch()).count(), 1445412480);
}

TEST(TarnelUtils, ReadLocationTakesASuccessfulAnswerOnly) {
    Tarnel::IpAndLocationData data;
    // Filled in beforehand so that the later check on city proves the answer replaced it.
    data.city = "before";
    std::string error;
    EXPECT_TRUE(TUtils::ReadLocation(
        R"({"query":"203.0.113.7","status":"success","countryCode":"NZ","regionName":"Otago","city":"Dunedin",)"
        R"("timezone":"Pacific/Auckland","offset":46800,"currency":"NZD","extra":1})",
        data, error));
    // The address arrives under the key "query", unlike the other fields checked here, and the
    // unknown key "extra" is passed over.
    EXPECT_EQ(data.ip, "203.0.113.7");
    EXPECT_EQ(data.countryCode, "NZ");
    EXPECT_EQ(data.city, "Dunedin");
    EXPECT_EQ(data.offset, 46800);
    EXPECT_EQ(data.currency, "NZD");
    struct Case {
        const char* answer;
        const char* error;
    };
    // A missing status counts as a failure with an empty status text, hence the trailing space. An
    // array is valid JSON but not an object, and gets the same message as the HTML page.
    for (Case c : {Case{R"({"status":"fail","message":"private range"})", "status fail: private range"},
                   Case{R"({"city":"Nowhere"})", "status "}, Case{"<html>busy</html>", "the answer is not JSON"},
                   Case{"[1,2]", "the answer is not JSON"}}) {
        SCOPED_TRACE(c.answer);
        // Each round works on a copy of the good data, so a partial write by one failed answer
        // would show in its own check.
        Tarnel::IpAndLocationData kept = data;
        EXPECT_FALSE(TUtils::ReadLocation(c.answer, kept, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(kept.city, "Dunedin") << "a failed answer changes nothing";
    }
}
