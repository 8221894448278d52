/*
 * Drives the ad events and the config's revenue methods, then checks what comes out: player
 * counters, Adjust calls, analytics events and stored revenue. The config subscribes to the events
 * as it loads, so raising an event is enough to reach its handlers. Results are read back from the
 * SDK journal, the preferences and UserData::current. Revenue raised through OnAdsRevenue waits
 * for the main thread, so frames must be stepped before it can be checked, while the counters
 * change inside Invoke.
 */
#include <thread>

#include "engine/core/Application.hpp"
#include "engine/core/Resources.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/MedioraEvent.hpp"
#include "game/ads/Network/MaxNetworkManager.hpp"
#include "game/services/ads/MedioraConfig.hpp"
#include "sdk/admob/MobileAds.hpp"
#include "sdk/max/MaxSdk.hpp"
#include "tests/game/services/ServicesFixture.hpp"

using Mediora::AdContent;
using Mediora::MedioraEvent;
using nlohmann::ordered_json;

namespace {
struct AdReporting : ServicesFixture {
    MedioraConfig* config = nullptr;
    // The base fixture has already built the runtime and reset the statics. Old handlers and
    // queued actions go first and the config loads last, because a ClearAll after Load would strip
    // the handlers it has just added.
    AdReporting() {
        Mediora::MainThreadDispatcher::DropPending();
        Mediora::MedioraEvent::ClearAll();
        Mediora::MainThreadDispatcher::Initialization();
        // Pins the network as reachable, so results do not depend on the machine; the ad_track
        // checks expect status_internet "1".
        eng::Application::SetInternetReachableProvider([] { return true; });
        config = eng::Resources::Load<MedioraConfig>("MedioraConfig");
    }
    // Runs before the base destructor, so rt is still alive while handlers and queued actions are
    // dropped. The empty provider replaces the pinned one, which later tests must not inherit.
    ~AdReporting() override {
        Mediora::MedioraEvent::ClearAll();
        Mediora::MainThreadDispatcher::DropPending();
        eng::Application::SetInternetReachableProvider({});
    }
    // Tokens come back in the order they were sent, repeats included. Revenue lines sit in the
    // same journal under another call name and are skipped.
    std::vector<std::string> AdjustTokens() {
        std::vector<std::string> out;
        for (auto& l : sdk::common::SdkJournal::Read("adjust"))
            if (l["call"] == "trackEvent") out.push_back(l["token"]);
        return out;
    }
    // Keeps the whole journal line, so callers can check source, currency and the other fields.
    std::vector<ordered_json> AdjustRevenue() {
        std::vector<ordered_json> out;
        for (auto& l : sdk::common::SdkJournal::Read("adjust"))
            if (l["call"] == "trackAdRevenue") out.push_back(l);
        return out;
    }
    // The result follows the order of counts, not of the map. at() throws for a count without a
    // token, so a missing config entry fails the test instead of comparing against an empty one.
    std::vector<std::string> TokensFor(const std::map<int, std::string>& tokens, std::vector<int> counts) {
        std::vector<std::string> out;
        for (int n : counts) out.push_back(tokens.at(n));
        return out;
    }
};

AdContent Content(const char* format) {
    AdContent c;
    c.adFormat = format;
    c.adPlatform = "ADMAX";
    return c;
}

// The placement here differs on purpose from the one tests pass to the handlers, which shows where
// each report takes it from: analytics carries the argument, such as "next_track", and Adjust
// carries "max_placement".
sdk::max::AdInfo MaxInfo(double revenue, std::string network = "AppLovin",
                         std::string networkPlacement = "np") {
    sdk::max::AdInfo info;
    info.adUnitIdentifier = "max-inter-1";
    info.networkName = std::move(network);
    info.networkPlacement = std::move(networkPlacement);
    info.placement = "max_placement";
    info.revenue = revenue;
    return info;
}
}  // namespace

// Adjust tokens go out only at certain counts. Of 11 rewards, numbers 7, 8, 9 and 11 send nothing;
// of 21 interstitials, number 6 and number 21 are among the silent ones. Readiness holds back
// analytics only, not the counters or Adjust.
TEST_F(AdReporting, CountersBeforeReadinessCountAndSendAdjustButNoAnalytics) {
    AddTracker(false);  // dependency check still running
    for (int i = 0; i < 11; ++i) MedioraEvent::OnEarnReward.Invoke(Content("Rewarded_Video"));
    for (int i = 0; i < 21; ++i) MedioraEvent::OnAdsDisplay.Invoke(Content("Interstitial"));
    // Neither this display nor the next reward may count: an open ad is not an interstitial, and a
    // reward only counts for the rewarded format. The totals below stay at 11 and 21.
    MedioraEvent::OnAdsDisplay.Invoke(Content("Open_Ad"));
    MedioraEvent::OnEarnReward.Invoke(Content("Interstitial"));
    EXPECT_EQ(UserData::current->adsData.rewardedImpression, 11);
    EXPECT_EQ(UserData::current->adsData.interstitialImpression, 21);
    // Rewarded tokens come first because all rewards were raised before the displays, and the
    // journal keeps send order.
    auto expected = TokensFor(config->rewardedAdjustTokens, {1, 2, 3, 4, 5, 6, 10});
    auto inter = TokensFor(config->interstitialAdjustTokens, {1, 2, 3, 4, 5, 7, 10, 12, 14, 20});
    expected.insert(expected.end(), inter.begin(), inter.end());
    EXPECT_EQ(AdjustTokens(), expected);
    EXPECT_TRUE(Events().empty());
}

// One more of each ad is raised than there are events: the sixth reward and the twenty-first
// interstitial must add no fs_ event.
TEST_F(AdReporting, CountersOnceReadySendTheFirstSessionEvents) {
    AddTracker();
    for (int i = 0; i < 6; ++i) MedioraEvent::OnEarnReward.Invoke(Content("Rewarded_Video"));
    for (int i = 0; i < 21; ++i) MedioraEvent::OnAdsDisplay.Invoke(Content("Interstitial"));
    std::vector<std::string> expected;
    for (int n = 1; n <= 5; ++n) expected.push_back("fs_rewarded_ads_" + std::to_string(n));
    for (int n = 1; n <= 20; ++n) expected.push_back("fs_forced_ads_" + std::to_string(n));
    std::vector<std::string> fs;
    // Displays also produce ad_track records, so only names starting with fs_ are compared.
    for (auto& name : EventNames())
        if (name.rfind("fs_", 0) == 0) fs.push_back(name);
    EXPECT_EQ(fs, expected);
}

// ordered_json compares objects as ordered lists, so these checks cover the order of the fields as
// well as their names and values. An extra field fails them too.
TEST_F(AdReporting, AdTrackRecordsCarryExactlyTheirFields) {
    AddTracker();
    Mediora::AdErrorContent fail{"Interstitial", "ADMAX", "no fill (AdMob)", "no fill"};
    MedioraEvent::OnAdsFailToLoad.Invoke(fail);
    AdContent request = Content("Banner");
    // The unit id is set but must not show up in the _request record checked below.
    request.adUnitId = "unit-9";
    MedioraEvent::OnLoadingAds.Invoke(request);
    // Filled by position: the fifth value is the placement. The fields left at nullopt must add no
    // keys to the record.
    AdContent shown{"Rewarded_Video", "ADMOB", std::nullopt, std::nullopt, "skip_admob", std::nullopt};
    MedioraEvent::OnAdsDisplay.Invoke(shown);
    // Here the sixth value ends up as network_error_info and the last one as placement.
    Mediora::AdDisplayFailContent showFail{"Interstitial", "ZVAD", {}, {}, {}, "ad_not_ready", "reset"};
    MedioraEvent::OnAdsDisplayFail.Invoke(showFail);
    auto tracks = Events("ad_track");
    // Stops the test on a wrong count, since the checks below index up to 3.
    ASSERT_EQ(tracks.size(), 4u);
    // The third and fourth values of the failure stay apart: the mediation text and the network
    // text each have their own key.
    EXPECT_EQ(tracks[0]["params"], (ordered_json{{"action_name", "_load_fail"},
                                                 {"ad_format", "Interstitial"},
                                                 {"ad_platform", "ADMAX"},
                                                 {"status_internet", "1"},
                                                 {"mediation_error_info", "no fill (AdMob)"},
                                                 {"network_error_info", "no fill"}}));
    EXPECT_EQ(tracks[1]["params"], (ordered_json{{"action_name", "_request"},
                                                 {"ad_format", "Banner"},
                                                 {"ad_platform", "ADMAX"},
                                                 {"status_internet", "1"}}));
    EXPECT_EQ(tracks[2]["params"], (ordered_json{{"action_name", "_show"},
                                                 {"ad_format", "Rewarded_Video"},
                                                 {"ad_platform", "ADMOB"},
                                                 {"placement", "skip_admob"},
                                                 {"status_internet", "1"}}));
    EXPECT_EQ(tracks[3]["params"], (ordered_json{{"action_name", "_show_fail"},
                                                 {"ad_format", "Interstitial"},
                                                 {"ad_platform", "ZVAD"},
                                                 {"placement", "reset"},
                                                 {"status_internet", "1"},
                                                 {"network_error_info", "ad_not_ready"}}));
}

// Three impressions of 0.004 bring the running sum to 0.004, 0.008 and 0.012, and only the third
// reaches the threshold. They are raised on another thread, so the test also shows that the
// handler hands its work to the main thread.
TEST_F(AdReporting, MaxRevenueFromAWorkerThreadIsReportedOnTheMainThreadWithTheThreshold) {
    AddTracker();
    // Lives until the end of the test, so the pointer given to the worker stays valid through the
    // frames stepped later.
    auto info = MaxInfo(0.004);
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            Mediora::Network::Max::MaxNetworkManager::OnAdsRevenue.Invoke(&info, std::string("Interstitial"),
                                                                          std::string("next_track"), true);
    });
    // After the join all three calls have been made, so the empty checks below do not race with
    // the worker.
    worker.join();
    EXPECT_TRUE(Events().empty());  // nothing before the main thread takes it
    EXPECT_FALSE(eng::Prefs::HasKey("Total_Revenue"));
    // Stepping runs the queued reports on this thread.
    rt.Steps(2);

    auto paid = Events("paid_ad_impression");
    ASSERT_EQ(paid.size(), 3u);
    EXPECT_EQ(paid[0]["params"], (ordered_json{{"ad_platform", "ADMAX"},
                                               {"currency", "USD"},
                                               {"value", 0.004},
                                               {"ad_unit_name", "max-inter-1"},
                                               {"ad_network", "AppLovin"},
                                               {"ad_format", "Interstitial"},
                                               {"placement", "next_track"},
                                               {"ad_id", ""}}));
    EXPECT_EQ(Events("ad_impression").size(), 3u);
    auto threshold = Events("ad_revenue_with_threshold");
    ASSERT_EQ(threshold.size(), 1u);
    EXPECT_EQ(threshold[0]["params"]["currency"], "USD");
    // The sum passes through float preferences, so it is compared with a tolerance.
    EXPECT_NEAR(threshold[0]["params"]["value"].get<double>(), 0.012, 1e-6);
    auto names = EventNames();
    EXPECT_EQ(names.back(), "ad_impression");  // the threshold came with the third impression
    // Third from the end: the threshold event goes out before the two impression events of the
    // same ad, the order that the "publisher revenue" case below lists in full.
    EXPECT_EQ(names[names.size() - 3], "ad_revenue_with_threshold");
    // Two sums are kept. Total_Revenue goes on growing, while VelmarTroasCache returns to 0 once
    // its amount has been sent with the threshold event.
    EXPECT_NEAR(eng::Prefs::GetFloat("Total_Revenue"), 0.012f, 1e-6);
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("VelmarTroasCache"), 0.f);
    EXPECT_TRUE(
        rt.logs().Contains("[ad_platform: ADMAX, adFormat: Interstitial, ad_unit_name: max-inter-1, value: "
                           "0.004, placement: next_track",
                           eng::LogLevel::Error));
    auto adjust = AdjustRevenue();
    ASSERT_EQ(adjust.size(), 3u);
    EXPECT_EQ(adjust[0]["source"], "applovin_max_sdk");
    EXPECT_EQ(adjust[0]["currency"], "USD");
    EXPECT_EQ(adjust[0]["network"], "AppLovin");
    EXPECT_EQ(adjust[0]["adUnit"], "max-inter-1");
    EXPECT_EQ(adjust[0]["placement"], "max_placement");
    EXPECT_FALSE(adjust[0].contains("refused"));
}

// Runs each way of reporting revenue in its own runtime and compares the complete list of event
// names, so an extra event or a changed order fails as well.
TEST_F(AdReporting, RevenueVariants) {
    // send makes the calls under test, events lists the expected names in order, and total is the
    // expected Total_Revenue. A null adjustSource means that no Adjust revenue may be sent.
    struct Case {
        const char* name;
        std::function<void(MedioraConfig&)> send;
        std::vector<std::string> events;
        float total;
        const char* adjustSource;
    };
    const Case cases[] = {
        {"AdMob micros",
         [](MedioraConfig& c) {
             sdk::admob::AdValue v;
             // AdMob counts in micros: 4000 / 1,000,000 = 0.004, the total expected below.
             v.Value = 4000;
             c.OnAdModPaid(Mediora::AdFormat::Rewarded_Video, &v, "admob-unit", "skip_admob");
         },
         {"paid_ad_impression", "ad_impression"},
         0.004f,
         "admob_sdk"},
        {"MAX served by AdMob, placement not in the bidding list",
         [](MedioraConfig& c) {
             // Only ad_impression is held back for this placement; paid_ad_impression, the total
             // and Adjust still get the 0.002.
             auto info = MaxInfo(0.002, "Google AdMob", "other");
             c.ImpressionSuccessEvent(&info, "Interstitial", "reset", true);
         },
         {"paid_ad_impression"},
         0.002f,
         "applovin_max_sdk"},
        {"MAX served by AdMob, bidding ids with spaces",
         [](MedioraConfig& c) {
             // Setting the string does not change the parsed list, so the parser is called by
             // hand. It yields "p1" and "p2" without spaces; "p2" then matches and ad_impression
             // is sent.
             RemoteConfigControl::ID_Admob_Bidding = " p1 | p2 ";
             RemoteConfigControl::ParseDataAdmobBidding();
             auto info = MaxInfo(0.002, "AdMob Native", "p2");
             c.ImpressionSuccessEvent(&info, "Interstitial", "reset", true);
         },
         {"paid_ad_impression", "ad_impression"},
         0.002f,
         "applovin_max_sdk"},
        {"canPush false",
         [](MedioraConfig& c) {
             // Two calls that must both leave no trace: a large amount with canPush false, then a
             // null info with canPush true.
             auto info = MaxInfo(0.5);
             c.ImpressionSuccessEvent(&info, "Interstitial", "reset", false);
             c.ImpressionSuccessEvent(nullptr, "Interstitial", "reset", true);
         },
         {},
         0.f,
         nullptr},
        {"publisher revenue 0",
         [](MedioraConfig& c) {
             // Zero revenue is reported as rev_am alone, with nothing added to the total or sent
             // to Adjust.
             c.ImpressionSuccessEventZv(0, "zv-unit", "Interstitial", "id-7", "wasted", "zv");
         },
         {"rev_am"},
         0.f,
         nullptr},
        {"publisher revenue",
         [](MedioraConfig& c) {
             // A single 0.02 already reaches the threshold, so the threshold event comes first,
             // ahead of the impression events.
             c.ImpressionSuccessEventZv(0.02, "zv-unit", "Interstitial", "id-7", "wasted", "zv");
         },
         {"ad_revenue_with_threshold", "paid_ad_impression", "ad_impression"},
         0.02f,
         "publisher_sdk"},
    };
    for (const auto& c : cases) {
        // The exact comparisons need a journal and preferences without entries from the previous
        // case. ResetStatics then undoes the bidding ids a case may have set, and the config is
        // loaded anew for this runtime.
        eng::test::Runtime fresh;
        ResetStatics();
        Mediora::MainThreadDispatcher::DropPending();
        Mediora::MainThreadDispatcher::Initialization();
        auto* config = eng::Resources::Load<MedioraConfig>("MedioraConfig");
        AddTrackerIn(fresh);
        c.send(*config);
        // Runs whatever the case left with the dispatcher, before the results are read.
        fresh.Steps(2);
        EXPECT_EQ(EventNames(), c.events) << c.name;
        EXPECT_NEAR(eng::Prefs::GetFloat("Total_Revenue"), c.total, 1e-7) << c.name;
        auto adjust = AdjustRevenue();
        // The pointer may be null, so it is tested before it is compared.
        if (c.adjustSource) {
            ASSERT_EQ(adjust.size(), 1u) << c.name;
            EXPECT_EQ(adjust[0]["source"], c.adjustSource) << c.name;
            EXPECT_EQ(adjust[0]["currency"], "USD") << c.name;
        } else {
            EXPECT_TRUE(adjust.empty()) << c.name;
        }
        for (auto& e : Events()) {
            // The network is reported under ad_network; this other spelling must not appear as a
            // key.
            EXPECT_FALSE(e["params"].contains("ad_nework")) << c.name;
            if (e["params"].contains("currency")) {
                EXPECT_EQ(e["params"]["currency"], "USD") << c.name;
            }
        }
        // These extra checks find their case by its name, so renaming a case without changing the
        // text here would silently skip them.
        if (std::string(c.name) == "publisher revenue") {
            EXPECT_EQ(Events("ad_revenue_with_threshold")[0]["params"]["ad_platform"], "ZVAD");
        }
        if (std::string(c.name) == "publisher revenue 0") {
            EXPECT_EQ(Events("rev_am")[0]["params"]["ad_network"], "zv");
        }
    }
}

// Two impressions of 0.006 already make 0.012, but before readiness the sum is only stored. The
// third, once ready, sends all 0.018 in one event. Adjust does not wait: both early impressions
// reach it at once.
TEST_F(AdReporting, RevenueBeforeReadinessIsKeptForTheThresholdAndStillAttributed) {
    AddTracker(false);
    auto info = MaxInfo(0.006);
    config->ImpressionSuccessEvent(&info, "Interstitial", "reset", true);
    config->ImpressionSuccessEvent(&info, "Interstitial", "reset", true);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(AdjustRevenue().size(), 2u);
    EXPECT_NEAR(eng::Prefs::GetFloat("VelmarTroasCache"), 0.012f, 1e-6);
    ASSERT_TRUE(rt.StepUntil([] { return Analytics::Tracker::IsReady(); }, 2));
    config->ImpressionSuccessEvent(&info, "Interstitial", "reset", true);
    auto threshold = Events("ad_revenue_with_threshold");
    ASSERT_EQ(threshold.size(), 1u);
    EXPECT_NEAR(threshold[0]["params"]["value"].get<double>(), 0.018, 1e-6);
}

TEST_F(AdReporting, TheConfigTakesItsHandlersOffWhenUnloaded) {
    // Already includes the config that the fixture loaded, which is why the checks below are
    // relative to it.
    size_t before = Mediora::Network::Max::MaxNetworkManager::OnAdsRevenue.Count();
    {
        // This runtime loads a second config with its own handler. Leaving the block destroys the
        // runtime and unloads that config, which must bring the count back to before.
        eng::test::Runtime fresh;
        ASSERT_NE(eng::Resources::Load<MedioraConfig>("MedioraConfig"), nullptr);
        EXPECT_EQ(Mediora::Network::Max::MaxNetworkManager::OnAdsRevenue.Count(), before + 1);
    }
    EXPECT_EQ(Mediora::Network::Max::MaxNetworkManager::OnAdsRevenue.Count(), before);
    AddTracker();
    MedioraEvent::OnEarnReward.Invoke(Content("Rewarded_Video"));
    EXPECT_EQ(UserData::current->adsData.rewardedImpression, 1);  // counted once: one config subscribed
}
