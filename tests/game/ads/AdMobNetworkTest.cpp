/*
 * Runs the AdMob network behind the controller against a scripted SDK, with the wall clock held by
 * the test. Each test passes a network list to Build, steps frames until a unit reaches the wanted
 * status, and then reads unit fields, the event bus or the SDK journal. Build has to come first,
 * because Network looks up a manager by its position in that list. The cases cover the age limit
 * of app-open ads, the hidden collapsible banner, banner retries and two entries of the same
 * platform.
 */
#include <gtest/gtest.h>

#include "sdk/admob/MobileAds.hpp"
#include "tests/game/ads/NetworksFixture.hpp"

using namespace adstest;
using Mediora::Internal::AdsStatus;
using Mediora::Network::AdMob::AdMobFullScreenAds;
using Mediora::Network::AdMob::AdMobNetworkManager;

namespace {
const char* kAdMob = R"({"remoteNetWorkAds": [
  {"adPlatform": "ADMOB", "idOpenAds": "open", "idBanner": "banner", "idBannerCollap": "collap",
   "useOpenADS": true, "useBanner": true, "prorityBanner": 0}]})";
const Json kProfile = Json::parse(R"({"admob": {"initLatency": 0.2, "ads": {"latency": 0.3, "duration": 1}}})");

using Clock = std::chrono::system_clock;
// Counts from the clock's epoch to a fixed day, so results don't depend on the date of the run:
// At(10, 0) is 480010 hours after the epoch.
Clock::time_point At(int hour, int minute) {
    return Clock::time_point{} + std::chrono::hours(24 * 20000 + hour) + std::chrono::minutes(minute);
}

class AdMobNetworkTest : public NetworksFixture {
protected:
    Clock::time_point utc = At(10, 0);
    void SetUp() override {
        NetworksFixture::SetUp();
        // The hook reads `utc` at each call, so assigning to `utc` in a test moves the ad's clock
        // at once, without stepping frames.
        AdMobFullScreenAds::utcNow = [this] { return utc; };
    }
};
}  // namespace

TEST_F(AdMobNetworkTest, AppOpenExpiresFourHoursAfterItLoaded) {
    auto* c = Build(kAdMob, kProfile);
    auto* admob = Network<AdMobNetworkManager>(0);
    auto ready = [&] { return admob->appOpenAds && admob->appOpenAds->adStatus == AdsStatus::READY; };
    ASSERT_TRUE(StepUntil(ready));

    // 3 h 59 min after the load at 10:00, so the ad may still be shown.
    utc = At(13, 59);
    bool continued = false;
    MDRController::ShowAppOpenAds([&] { continued = true; }, "APPOPENAD_OPEN_GAME");
    EXPECT_EQ(admob->appOpenAds->adStatus, AdsStatus::SHOWING);
    EXPECT_FALSE(c->IsShieldOn());
    ASSERT_TRUE(StepUntil([&] { return continued; }, 5));
    EXPECT_EQ(BusStarting("display"), (std::vector<std::string>{"display Open_Ad APPOPENAD_OPEN_GAME_openads_admob"}));
    EXPECT_EQ(bus.back(), "display Open_Ad APPOPENAD_OPEN_GAME_openads_admob");
    EXPECT_EQ(admob->appOpenAds->adStatus, AdsStatus::LOADING);  // reloaded at once
    // Set back before the reload completes, so that the next ad counts its four hours from 10:00
    // again.
    utc = At(10, 0);
    ASSERT_TRUE(StepUntil(ready));

    // Exactly four hours old, which already counts as expired: the show is refused, the
    // continuation runs within the call and a new load starts.
    utc = At(14, 0);
    continued = false;
    bus.clear();
    MDRController::ShowAppOpenAds([&] { continued = true; }, "APPOPENAD_OPEN_GAME", true);
    EXPECT_TRUE(continued);
    EXPECT_EQ(admob->appOpenAds->adStatus, AdsStatus::LOADING);
    EXPECT_EQ(BusStarting("displayfail"), (std::vector<std::string>{"displayfail Open_Ad ad_not_ready APPOPENAD_OPEN_GAME"}));
    EXPECT_EQ(BusStarting("loading"), (std::vector<std::string>{"loading Open_Ad -"}));

    utc = At(10, 0);
    ASSERT_TRUE(StepUntil(ready));
    utc = At(10, 30);
    // The ad is only 30 minutes old, so it shows. This time the shield goes up, unlike the
    // APPOPENAD_OPEN_GAME show above.
    MDRController::ShowAppOpenAds(nullptr, "return_game", true);
    EXPECT_TRUE(c->IsShieldOn());
}

TEST_F(AdMobNetworkTest, CollapsibleBannerLoadsHiddenAndIsNeverShown) {
    Build(kAdMob, kProfile);
    auto* admob = Network<AdMobNetworkManager>(0);
    ASSERT_TRUE(StepUntil([&] {
        return admob->bannerCollapAds && admob->bannerCollapAds->adStatus == AdsStatus::READY && admob->bannerAds &&
               admob->bannerAds->adStatus == AdsStatus::READY;
    }));
    auto loads = Journal("admob", "BannerView.LoadAd");
    ASSERT_EQ(loads.size(), 2u);
    // The plain banner loads first, so the collapsible request is the second entry.
    EXPECT_EQ(loads[1]["extras"]["collapsible"], "bottom");
    MDRController::ShowBanner(0);
    Steps(0.5);
    ASSERT_TRUE(admob->bannerCollapAds->bannerInstance);
    EXPECT_FALSE(admob->bannerCollapAds->bannerInstance->visible());
    EXPECT_TRUE(admob->bannerAds->bannerInstance->visible());
    EXPECT_EQ(sdk::common::AdScreen::Get().VisibleBanners().size(), 1u);
}

TEST_F(AdMobNetworkTest, FailedBannerIsNeverReportedShownAndRetriesWithBackOff) {
    auto profile = kProfile;
    // Two failed loads and then a fill, which gives two retry gaps to measure.
    profile["admob"]["units"]["banner"] = {{"script", {"error", "error", "fill"}}};
    Build(kAdMob, profile);
    auto* admob = Network<AdMobNetworkManager>(0);
    int shownTrue = 0;
    MedioraEvent::OnBannerChangeStatus.Add([&](bool on) { shownTrue += on; });
    ASSERT_TRUE(StepUntil([&] { return admob->bannerAds && admob->bannerAds->adStatus == AdsStatus::LOAD_FAILED; }));
    MDRController::ShowBanner(0);
    Steps(0.1);
    EXPECT_EQ(shownTrue, 0);
    EXPECT_FALSE(admob->ShowBanner(0));
    ASSERT_TRUE(StepUntil([&] { return admob->bannerAds->adStatus == AdsStatus::READY; }, 20));
    auto loads = Journal("admob", "BannerView.LoadAd");
    std::vector<double> t;
    // Both banners write to the same journal entry name. Only the collapsible one sends extras, so
    // empty extras pick out the plain banner's loads.
    for (auto& l : loads)
        if (l["extras"].empty()) t.push_back(l["t"]);
    ASSERT_EQ(t.size(), 3u);
    // Each gap is the 0.3 s the SDK takes to fail plus the back-off: 2.3 s, then 4.3 s. The 0.06
    // allows for frame steps.
    EXPECT_NEAR(t[1] - t[0], 0.3 + 2, 0.06);
    EXPECT_NEAR(t[2] - t[1], 0.3 + 4, 0.06);
    EXPECT_TRUE(admob->ShowBanner(0));
}

TEST_F(AdMobNetworkTest, TwoAdMobEntriesKeepTheirOwnIds) {
    const char* list = R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMOB", "idAdsInter": ["first"], "useInter": true},
      {"adPlatform": "ADMOB", "idAdsInter": ["second"], "useInter": true}]})";
    Build(list, kProfile);
    // Index 1 is the second list entry, so the ids below would match if both managers shared one
    // set of ids only by failing one of the two checks.
    ASSERT_TRUE(StepUntil([&] { return Network<AdMobNetworkManager>(1)->interstitialAds != nullptr; }));
    EXPECT_EQ(Network<AdMobNetworkManager>(0)->interstitialAds->id, "first");
    EXPECT_EQ(Network<AdMobNetworkManager>(1)->interstitialAds->id, "second");
}
