/*
 * Tests the MAX network manager against a simulated MAX and Amazon SDK on a stepped clock. A
 * profile scripts how each ad unit answers, and the tests then compare the recorded loads, the
 * journal, the bus messages and the manager's own status. Together they pin down the order of bid
 * floors, the retry delays, how an Amazon bid or its failure travels in a load's extras, and when
 * rewards arrive.
 */
#include <gtest/gtest.h>

#include "sdk/amazon/AmazonAds.hpp"
#include "tests/game/ads/NetworksFixture.hpp"

using namespace adstest;
using Mediora::Internal::AdsStatus;
using Mediora::Network::Max::MaxNetworkManager;
using sdk::max::MaxSdk;

namespace {
const char* kFloors = R"({"remoteNetWorkAds": [
  {"adPlatform": "ADMAX", "idAdsInter": ["A", "B", "C"], "idAdsReward": "R", "useInter": true, "useReward": true}]})";

// Splices the two JSON fragments into one profile. amazonScript lists Amazon's successive answers,
// and without it the first answer is a fill. Latencies of 0 make the measured gaps the manager's
// own waits.
Json Profile(const char* units, const char* amazonScript = R"(["fill"])") {
    return Json::parse(std::string(R"({"max": {"initLatency": 0.5, "interstitial": {"latency": 0, "duration": 2},
        "rewarded": {"latency": 0, "duration": 2}, "units": )") + units +
                       R"(}, "amazon": {"video": {"latency": 0, "script": )" + amazonScript + "}}}");
}

class MaxNetworkTest : public NetworksFixture {};
}  // namespace

TEST_F(MaxNetworkTest, BidFloorsWithAmazonLoadInOrderAndStartAgainAtTheTopAfterAShow) {
    // A errors, B has no fill and C fills, so both kinds of failure have to lead on to the next
    // floor.
    Build(kFloors, Profile(R"({"A": {"script": ["error"]}, "B": {"script": ["nofill"]}, "C": {"script": ["fill"]},
                              "R": {"fill": 0}})"));
    auto* max = Network<MaxNetworkManager>(0);
    ASSERT_TRUE(max);
    ASSERT_TRUE(StepUntil([&] { return max->interstitialAds && max->interstitialAds->adStatus == AdsStatus::READY; }));
    double init = Journal("max", "OnSdkInitializedEvent").at(0)["t"];
    auto loads = MaxSdk::Loads();
    std::vector<sdk::max::LoadRecord> inter;
    // MAX keeps interstitial and rewarded loads in one list; dropping R leaves the three floors.
    for (auto& l : loads)
        if (l.adUnitId != "R") inter.push_back(l);
    ASSERT_EQ(inter.size(), 3u);
    EXPECT_EQ(inter[0].adUnitId, "A");
    EXPECT_NEAR(inter[0].time, init + 2.0, 0.06);  // set up 1 s after the SDK, first load 1 s later
    EXPECT_TRUE(inter[0].localExtras.count("amazon_ad_response"));
    EXPECT_EQ(inter[1].adUnitId, "B");
    EXPECT_NEAR(inter[1].time - inter[0].time, 0.2, 0.04);
    EXPECT_EQ(inter[2].adUnitId, "C");
    EXPECT_NEAR(inter[2].time - inter[1].time, 0.2, 0.04);
    EXPECT_EQ(BusStarting("loading Interstitial"),
              (std::vector<std::string>{"loading Interstitial A", "loading Interstitial B", "loading Interstitial C"}));
    std::vector<std::string> inters;
    for (auto& s : bus)
        if (s.find("Interstitial") != std::string::npos) inters.push_back(s);
    EXPECT_EQ(inters, (std::vector<std::string>{"loading Interstitial A", "failed Interstitial", "loading Interstitial B",
                                                "failed Interstitial", "loading Interstitial C", "loaded Interstitial"}));

    bool continued = false;
    MDRController::ShowInterstitialAds([&] { continued = true; }, "level_end");
    ASSERT_TRUE(StepUntil([] { return sdk::common::AdScreen::Get().showing(); }, 1));
    ASSERT_TRUE(StepUntil([] { return !sdk::common::AdScreen::Get().showing(); }, 5));
    double closedAt = Now();
    auto interLoads = [] {
        std::vector<sdk::max::LoadRecord> out;
        for (auto& l : MaxSdk::Loads())
            if (l.adUnitId != "R") out.push_back(l);
        return out;
    };
    ASSERT_TRUE(StepUntil([&] { return interLoads().size() > 3; }, 3));
    EXPECT_TRUE(continued);
    // After a show the search starts again at A, one second after the close, not at C, which had
    // filled.
    auto next = interLoads().back();
    EXPECT_EQ(next.adUnitId, "A");
    EXPECT_NEAR(next.time - closedAt, 1.0, 0.06);
    // The reload carries neither Amazon key, unlike the very first load, so the earlier bid is not
    // sent twice.
    EXPECT_FALSE(next.localExtras.count("amazon_ad_response"));
    EXPECT_FALSE(next.localExtras.count("amazon_ad_error"));
    EXPECT_EQ(BusStarting("display Interstitial"), (std::vector<std::string>{"display Interstitial level_end"}));
}

TEST_F(MaxNetworkTest, FailingFloorsBackOffUpTo64Seconds) {
    struct Case {
        const char* list;
        std::vector<double> gaps;
    };
    // One floor doubles its wait from 2 up to 64 and stays there. With three, the failures inside
    // a round are 0.2 apart and only the end of a round doubles the wait: 0.2, 0.2, 2, then 0.2,
    // 0.2, 4.
    const Case cases[] = {
        {R"({"remoteNetWorkAds": [{"adPlatform": "ADMAX", "idAdsInter": ["A"], "useInter": true}]})",
         {2, 4, 8, 16, 32, 64, 64}},
        {R"({"remoteNetWorkAds": [{"adPlatform": "ADMAX", "idAdsInter": ["A", "B", "C"], "useInter": true}]})",
         {0.2, 0.2, 2, 0.2, 0.2, 4, 0.2, 0.2, 8}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Build(c.list, Profile(R"({"A": {"fill": 0}, "B": {"fill": 0}, "C": {"fill": 0}})"));
        // Seven gaps need eight loads, hence more loads than gaps. The longest case adds up to 190
        // seconds, which fits the limit of 300.
        auto enough = [&] { return MaxSdk::Loads().size() > c.gaps.size(); };
        ASSERT_TRUE(StepUntil(enough, 300, 0.02));
        auto loads = MaxSdk::Loads();
        for (size_t i = 0; i < c.gaps.size(); ++i)
            EXPECT_NEAR(loads[i + 1].time - loads[i].time, c.gaps[i], 0.06) << c.list << " gap " << i;
    }
}

TEST_F(MaxNetworkTest, AmazonFailingSendsItsErrorAndIsAskedAgainNextTime) {
    // MAX fails once too, which brings about the second load that has to carry Amazon's new
    // answer.
    Build(R"({"remoteNetWorkAds": [{"adPlatform": "ADMAX", "idAdsInter": ["A"], "useInter": true}]})", Profile(R"({"A": {"script": ["error", "fill"]}, "R": {"fill": 0}})", R"(["error", "fill"])"));
    auto* max = Network<MaxNetworkManager>(0);
    ASSERT_TRUE(StepUntil([&] { return max->interstitialAds && max->interstitialAds->adStatus == AdsStatus::READY; }));
    std::vector<sdk::max::LoadRecord> a;
    for (auto& l : MaxSdk::Loads())
        if (l.adUnitId == "A") a.push_back(l);
    ASSERT_GE(a.size(), 2u);
    EXPECT_TRUE(a[0].localExtras.count("amazon_ad_error"));
    EXPECT_TRUE(a[1].localExtras.count("amazon_ad_response"));
    EXPECT_EQ(Mediora::Network::Amazon::AmazonAdsForMax::interstitialStatus, AdsStatus::READY);
    // A bid that has arrived leaves the flag down; in this test the earlier error had led to a
    // second request.
    EXPECT_FALSE(Mediora::Network::Amazon::AmazonAdsForMax::needLoadInterstitialAmazonAds);
}

// A bid Amazon never answers is owned by the network, not by itself: after the timeout it counts as
// failed and MAX loads without it; the network going away drops what is still out.
struct UnansweredAmazon : MaxNetworkTest {
    MaxNetworkManager* BuildWithSilentAmazon() {
        auto profile = Profile(R"({"A": {"fill": 1}})");
        // The script still says fill, so a latency of 1000 makes the bid late rather than failed;
        // the manager has to give up by itself.
        profile["amazon"]["video"]["latency"] = 1000;
        Build(R"({"remoteNetWorkAds": [{"adPlatform": "ADMAX", "idAdsInter": ["A"], "useInter": true}]})", profile);
        return Network<MaxNetworkManager>(0);
    }
};

TEST_F(UnansweredAmazon, TheBidTimesOutAndMaxLoadsWithoutIt) {
    using Mediora::Network::Amazon::AmazonAdsForMax;
    auto* max = BuildWithSilentAmazon();
    ASSERT_TRUE(StepUntil([] { return AmazonAdsForMax::PendingRequests() > 0; }, 5));
    EXPECT_EQ(AmazonAdsForMax::interstitialStatus, AdsStatus::LOADING);
    // The limit is built from the timeout itself, so the wait stays long enough if that constant
    // changes.
    ASSERT_TRUE(StepUntil([&] { return max->interstitialAds && max->interstitialAds->adStatus == AdsStatus::READY; },
                          AmazonAdsForMax::kRequestTimeout + 5));
    EXPECT_EQ(AmazonAdsForMax::PendingRequests(), 0u);
    EXPECT_EQ(AmazonAdsForMax::interstitialStatus, AdsStatus::LOAD_FAILED);
    bool loadedWithTheError = false;
    for (auto& l : MaxSdk::Loads()) loadedWithTheError |= l.adUnitId == "A" && l.localExtras.count("amazon_ad_error");
    EXPECT_TRUE(loadedWithTheError);
}

TEST_F(UnansweredAmazon, TheNetworkGoingAwayDropsTheBid) {
    using Mediora::Network::Amazon::AmazonAdsForMax;
    auto* max = BuildWithSilentAmazon();
    ASSERT_TRUE(StepUntil([] { return AmazonAdsForMax::PendingRequests() > 0; }, 5));
    // Destroys the object at once, so the pending count has to be zero with no step in between.
    // max must not be used after this.
    eng::DestroyImmediate(&max->sceneObject());
    EXPECT_EQ(AmazonAdsForMax::PendingRequests(), 0u);
    Steps(AmazonAdsForMax::kRequestTimeout + 1);  // the timeout finds nothing left to answer
    // Still LOADING is the proof: a timeout that had survived the network would have set
    // LOAD_FAILED.
    EXPECT_EQ(AmazonAdsForMax::interstitialStatus, AdsStatus::LOADING);
}

TEST_F(MaxNetworkTest, RewardComesAFiftiethOfASecondAfterTheSdkGrantsItThenTheBusHearsIt) {
    Build(kFloors, Profile(R"({"A": {"fill": 0}})"));
    auto* max = Network<MaxNetworkManager>(0);
    ASSERT_TRUE(StepUntil([&] { return max->rewardAds && max->rewardAds->adStatus == AdsStatus::READY; }));
    // Minus one stands for no reward yet, which the check right after the close relies on.
    double rewardedAt = -1;
    bool closed = false;
    MDRController::ShowRewardAds([&] { closed = true; }, [&] { rewardedAt = Now(); }, "skip");
    ASSERT_TRUE(StepUntil([&] { return closed; }, 5));
    EXPECT_LT(rewardedAt, 0);  // the close comes first, the reward a moment later
    // Longer than the 0.05 delay, so the reward callback and its bus message have both run.
    Steps(0.2);
    double granted = Journal("max", "OnAdReceivedRewardEvent").at(0)["t"];
    EXPECT_NEAR(rewardedAt - granted, 0.05, 0.015);
    auto earn = BusStarting("earn");
    ASSERT_EQ(earn.size(), 1u);
    EXPECT_EQ(earn[0].rfind("earn skip @", 0), 0u);
}

TEST_F(MaxNetworkTest, TwoRewardedUnitsActOnlyOnTheirOwnIds) {
    const char* list = R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMAX", "idAdsReward": "R1", "useReward": true},
      {"adPlatform": "ADMAX", "idAdsReward": "R2", "useReward": true}]})";
    Build(list, Profile(R"({"R1": {"fill": 1}, "R2": {"fill": 0}})"));
    auto* first = Network<MaxNetworkManager>(0);
    auto* second = Network<MaxNetworkManager>(1);
    ASSERT_TRUE(StepUntil([&] { return first->rewardAds && first->rewardAds->adStatus == AdsStatus::READY; }));
    // Gives R2 time to fail, which is when a handler ignoring the unit id would wrongly touch the
    // first network.
    Steps(0.5);
    ASSERT_TRUE(second->rewardAds);
    EXPECT_NE(second->rewardAds->adStatus, AdsStatus::READY);
    EXPECT_EQ(first->rewardAds->retryAttempt, 0);
}

TEST_F(MaxNetworkTest, KeysAndIdsComeFromConfigurationAndNeverReachTheLog) {
    Build(kFloors, Profile(R"({"A": {"fill": 1}})"));
    ASSERT_TRUE(StepUntil([] { return MaxSdk::IsInitialized(); }));
    // The journal notes that a key was given without holding the key itself.
    EXPECT_EQ(Journal("max", "SetSdkKey").at(0)["key"], "<set>");
    // Scanned after MAX has initialised, so the lines logged while the keys were handed over are
    // included.
    for (auto& line : rt->logs().Lines()) {
        EXPECT_EQ(line.text.find("TEST-sdk-key"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("7c2d9e41"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(sdk::amazon::Amazon::IsInitialized());
}
