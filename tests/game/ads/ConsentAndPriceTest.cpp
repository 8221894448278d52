/*
 * Runs the ad controller against simulated ad and consent SDKs, whose behaviour comes from a JSON
 * profile and whose calls land in a timed journal. Build takes the network list and the profile,
 * the tests then move time forward in steps, and the checks compare journal entries, network state
 * and the debug table. The cases cover consent before network start, the choice between networks
 * by price or banner rank, and the table's rows and buttons.
 */
#include <gtest/gtest.h>

#include "engine/debug/DebugPanel.hpp"
#include "sdk/ump/UserMessagingPlatform.hpp"
#include "tests/game/ads/NetworksFixture.hpp"

using namespace adstest;
using Mediora::Internal::AdsStatus;
using Mediora::Internal::MDRTableGUI;
using Mediora::Network::AdMob::AdmobAdsConsent;
using Mediora::Network::Max::MaxNetworkManager;
using Mediora::Network::Zorvan::ZorvanNetworkManager;
using sdk::max::MaxSdk;

namespace {
const char* kMaxAndAdMob = R"({"remoteNetWorkAds": [
  {"adPlatform": "ADMAX", "idAdsInter": ["A"], "useInter": true},
  {"adPlatform": "ADMOB", "idAdsInter": ["M"], "useInter": true}]})";

class ConsentTest : public NetworksFixture, public ::testing::WithParamInterface<const char*> {};
class PriceTest : public NetworksFixture {};
class TableTest : public NetworksFixture {};
}  // namespace

TEST_P(ConsentTest, OfflineWaitsThenTheFormShowsAndThePlayersChoiceReachesMax) {
    std::string answer = GetParam();
    auto consent = std::make_shared<AdmobAdsConsent>();
    SdkHub::Get().SetOnline(false);
    Build(kMaxAndAdMob, Json{{"ump", {{"required", true}, {"answer", answer}, {"formLatency", 1}}},
                             {"max", {{"initLatency", 0.2}}}},
          consent);
    Steps(1);
    // A whole second has passed, so the empty journal means the start is held back while offline,
    // not merely pending.
    EXPECT_TRUE(Journal("max", "InitializeSdk").empty());
    EXPECT_TRUE(Journal("ump", "ConsentInformation.Update").empty());
    MDRController::ShowInterstitialAds(nullptr, "a");  // still offline: nothing to check with
    EXPECT_TRUE(Journal("ump", "ConsentInformation.Update").empty());
    SdkHub::Get().SetOnline(true);
    // No step runs between this request and the check, so the consent update has to be started
    // before the call returns.
    MDRController::ShowInterstitialAds(nullptr, "b");
    EXPECT_EQ(Journal("ump", "ConsentInformation.Update").size(), 1u);
    ASSERT_TRUE(StepUntil([] { return sdk::ump::ConsentForm::Showing(); }, 2));
    EXPECT_TRUE(Journal("max", "InitializeSdk").empty());
    ASSERT_TRUE(StepUntil([] { return !sdk::ump::ConsentForm::Showing(); }, 3));
    Steps(0.1);
    // The choice counts as set for both answers; only personalized makes it true, so
    // non_personalized must arrive as an explicit no.
    EXPECT_TRUE(MaxSdk::IsUserConsentSet());
    EXPECT_EQ(MaxSdk::HasUserConsent(), answer == "personalized");
    auto maxInit = Journal("max", "InitializeSdk");
    auto admobInit = Journal("admob", "MobileAds.Initialize");
    ASSERT_EQ(maxInit.size(), 1u);
    ASSERT_EQ(admobInit.size(), 1u);
    // Equal times pass, because both networks may start in the same step; only AdMob ahead of MAX
    // fails.
    EXPECT_LE(maxInit[0]["t"].get<double>(), admobInit[0]["t"].get<double>());
    // A later request with consent settled must repeat neither the consent update nor the MAX
    // start, hence the counts of one below.
    MDRController::ShowInterstitialAds(nullptr, "c");
    Steps(1);
    EXPECT_EQ(Journal("max", "InitializeSdk").size(), 1u);
    EXPECT_EQ(Journal("ump", "ConsentInformation.Update").size(), 1u);
}
INSTANTIATE_TEST_SUITE_P(Answers, ConsentTest, ::testing::Values("personalized", "non_personalized"));

// A plain TEST_F on the parameterised fixture, so GetParam has no value here and must not be
// called.
TEST_F(ConsentTest, ConsentNotRequiredStartsTheNetworksWithoutClaimingConsent) {
    auto consent = std::make_shared<AdmobAdsConsent>();
    Build(kMaxAndAdMob, Json{{"ump", {{"required", false}}}}, consent);
    ASSERT_TRUE(StepUntil([] { return !sdk::common::SdkHub::Get().Records("max", "InitializeSdk").empty(); }, 3));
    // An unset flag is different from a refusal: no form was answered, so MAX must hold no answer
    // at all.
    EXPECT_FALSE(MaxSdk::IsUserConsentSet());
}

TEST_F(PriceTest, TheDearerInterstitialShowsAndTiesGoToMax) {
    struct Case {
        double zorvanRevenue;
        const char* shows;
    };
    // MAX earns 0.002 in both rounds: 0.003 beats it and ZVAD shows, 0.002 only equals it and
    // ADMAX shows.
    for (Case c : {Case{0.003, "ZVAD"}, Case{0.002, "ADMAX"}}) {
        // GoogleTest runs SetUp once before the body, so each round closes that environment and
        // opens a fresh one; the last is closed by GoogleTest's own TearDown.
        TearDown();
        SetUp();
        const char* list = R"({"remoteNetWorkAds": [
          {"adPlatform": "ADMAX", "idAdsInter": ["A"], "useInter": true},
          {"adPlatform": "ZVADS", "idAdsInter": ["Z"], "useInter": true}]})";
        Json profile{{"max", {{"interstitial", {{"latency", 0.2}, {"revenue", 0.002}}}}},
                     {"zorvan", {{"interstitial", {{"latency", 0.2}, {"revenue", c.zorvanRevenue}}}}}};
        Build(list, profile);
        auto* max = Network<MaxNetworkManager>(0);
        auto* zv = Network<ZorvanNetworkManager>(1);
        // Both ads have to be ready, otherwise readiness rather than price would decide which one
        // shows.
        ASSERT_TRUE(StepUntil([&] {
            return max->interstitialAds && max->interstitialAds->adStatus == AdsStatus::READY && zv->interstitialAds &&
                   zv->interstitialAds->adStatus == AdsStatus::READY;
        }));
        MDRController::ShowInterstitialAds(nullptr, "level_end");
        EXPECT_EQ(MDRController::showInterNetwork, c.shows);
        Steps(0.1);
        EXPECT_EQ(Journal("zorvan", "interstitial.show").size(), std::string(c.shows) == "ZVAD" ? 1u : 0u);
        EXPECT_EQ(Journal("max", "ShowInterstitial").size(), std::string(c.shows) == "ADMAX" ? 1u : 0u);
    }
}

TEST_F(PriceTest, BannerRequestForRankZeroHidesThePublisherBannerAndLoadsAFreshOne) {
    const char* list = R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMAX", "idBanner": "MB", "useBanner": true, "prorityBanner": 0},
      {"adPlatform": "ZVADS", "idBanner": "ZB", "useBanner": true, "prorityBanner": 1}]})";
    // A fill of 0 leaves both banners without an ad, so whatever the request does, nothing may be
    // shown.
    Build(list, Json{{"zorvan", {{"banner", {{"latency", 0.2}, {"fill", 0}}}}}, {"max", {{"banner", {{"fill", 0}}}}}});
    auto* zv = Network<ZorvanNetworkManager>(1);
    ASSERT_TRUE(zv->banner);
    EXPECT_EQ(zv->banner->adPriority, 1);
    Steps(1.5);
    MDRController::ShowBanner(0);
    ASSERT_TRUE(StepUntil([&] { return !Journal("zorvan", "banner.hide").empty(); }, 1));
    double hiddenAt = Journal("zorvan", "banner.hide").at(0)["t"];
    // Counted after the hide, so that loads from the 1.5 seconds before the request cannot satisfy
    // the wait.
    size_t before = Journal("zorvan", "banner.load").size();
    ASSERT_TRUE(StepUntil([&] { return Journal("zorvan", "banner.load").size() > before; }, 3));
    EXPECT_NEAR(Journal("zorvan", "banner.load").back()["t"].get<double>() - hiddenAt, 1.0, 0.06);
    EXPECT_TRUE(Journal("zorvan", "banner.show").empty());  // never shown without an ad
}

// The publisher banner going away is no full-screen close: the interstitial interval keeps its time and
// the shield of a full-screen ad that is opening stays up.
TEST_F(PriceTest, HidingThePublisherBannerLeavesTheInterstitialGateAndTheShield) {
    const char* list = R"({"remoteNetWorkAds": [
      {"adPlatform": "ZVADS", "idBanner": "ZB", "useBanner": true, "prorityBanner": 0}]})";
    auto* c = Build(list, Json{{"zorvan", {{"banner", {{"latency", 0.2}, {"fill", 1}}}}}});
    auto* zv = Network<ZorvanNetworkManager>(0);
    ASSERT_TRUE(zv->banner);
    ASSERT_TRUE(StepUntil([&] { return zv->banner->adStatus == AdsStatus::READY; }, 3));
    ASSERT_TRUE(zv->ShowBanner(zv->banner->adPriority));
    Steps(0.1);
    ASSERT_FALSE(Journal("zorvan", "banner.show").empty());
    const float gate = c->nextTimeShowAds;
    MDRController::ShowLoadingShield();  // a full-screen ad on its way
    zv->HideBanner();
    // Outlasts the one-second delay between a hide and the next banner load, so a late side effect
    // would show up too.
    Steps(1.5);
    ASSERT_FALSE(Journal("zorvan", "banner.hide").empty());
    EXPECT_TRUE(c->IsShieldOn());
    EXPECT_EQ(c->nextTimeShowAds, gate);
    MDRController::HideLoadingShield();
}

TEST_F(TableTest, RowsCountdownAndTestButtons) {
    // The float nearest 12.345 lies slightly above it, hence 12.35. A wait of 0.004 already reads
    // 0.00 but is not yet Ready, and the largest float gives a blank label.
    EXPECT_EQ(MDRTableGUI::CountdownText(12.345f), "12.35");
    EXPECT_EQ(MDRTableGUI::CountdownText(0.004f), "0.00");
    EXPECT_EQ(MDRTableGUI::CountdownText(-1), "Ready");
    EXPECT_EQ(MDRTableGUI::CountdownText(3.4028235e38f), "");

    const char* list = R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMAX", "idAdsInter": ["A"], "useInter": true},
      {"adPlatform": "ADMOB", "idAdsInter": ["M"], "useInter": true},
      {"adPlatform": "ZVADS", "idAdsInter": ["Z"], "useInter": true}]})";
    auto* c = Build(list, Json{{"max", {{"interstitial", {{"latency", 0.2}}}}}}, nullptr, true);
    auto* max = Network<MaxNetworkManager>(0);
    ASSERT_TRUE(StepUntil([&] { return max->interstitialAds && max->interstitialAds->adStatus == AdsStatus::READY; }));
    Frame();
    auto& rec = eng::DebugPanel::Get().recorder();
    EXPECT_TRUE(rec.Shows("A\nREADY [1]"));
    EXPECT_TRUE(rec.Shows("ADMOB"));
    EXPECT_TRUE(rec.Shows("ZVAD"));
    EXPECT_TRUE(rec.Shows("Amazon"));
    EXPECT_TRUE(rec.Shows("READY"));  // Amazon's interstitial bid
    EXPECT_TRUE(rec.Find(eng::DebugCall::Kind::Button, "Ready"));

    rec.Press("Show##inter");
    Frame();
    Frame();
    ASSERT_TRUE(sdk::common::AdScreen::Get().showing());
    EXPECT_EQ(sdk::common::AdScreen::Get().current()->placement, "test");
    EXPECT_TRUE(rec.Find(eng::DebugCall::Kind::Button, ""));  // the gate is shut while it shows
    ASSERT_TRUE(StepUntil([] { return !sdk::common::AdScreen::Get().showing(); }, 10));
    Steps(0.2);
    ASSERT_GT(c->nextTimeShowAds, Now() + 20);
    // A zero-length step redraws the table without moving the clock, so the label computed below
    // matches the one on the button to the hundredth.
    rt->Step(0);
    const auto* countdown = rec.Find(eng::DebugCall::Kind::Button, MDRTableGUI::CountdownText(c->nextTimeShowAds - Now()));
    ASSERT_TRUE(countdown);
    rec.Press(countdown->text);
    rt->Step(0);  // the same instant, so the button still reads the same
    EXPECT_EQ(c->nextTimeShowAds, 0);
}

TEST_F(TableTest, ShownOnlyWhenAskedFor) {
    for (int pref : {0, 1}) {
        TearDown();
        SetUp();
        // Stored after the fresh SetUp and before Build, so the controller is built with the
        // preference in place.
        eng::Prefs::SetInt("DrawDebugAds", pref);
        Build(R"({"remoteNetWorkAds": [{"adPlatform": "ADMAX", "idAdsInter": ["A"], "useInter": true}]})", Json::object());
        Frame();
        // With 0 the table component is not merely hidden but absent.
        EXPECT_EQ(MDRController::instance->sceneObject().GetComponent<MDRTableGUI>() != nullptr, pref == 1);
        EXPECT_EQ(eng::DebugPanel::Get().recorder().Shows("Amazon"), pref == 1);
    }
}
