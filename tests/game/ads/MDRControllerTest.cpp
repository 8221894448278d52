/*
 * Checks how the ad controller turns a JSON network list into networks and then routes app-open,
 * interstitial, rewarded and banner requests to them. A test builds the controller from a list,
 * marks ads of the fake networks as ready, makes a static request on the controller, and runs
 * frames by hand. The fakes write to one shared call log, which the assertions read back as text
 * such as "ask ADMOB Open_Ad return_game". An ask is logged inside the request, while the show
 * comes on a later frame, so Ready must precede the request and a frame must precede the check for
 * a show. The controller is reached through static members, so tests that loop over cases tear the
 * fixture down and set it up again between them.
 */
#include <algorithm>
#include <thread>

#include "engine/core/Prefs.hpp"
#include "game/ads/AdsOverlay.hpp"
#include "game/ads/BaseOverriderNetwork.hpp"
#include "tests/game/ads/AdsTestSupport.hpp"

using adstest::Calls;
using adstest::FakeNetwork;
using Mediora::MDRController;

namespace {

// The list of the network-list example: MAX without app-open ads, banner first; AdMob with everything.
const char* kExampleList = R"({"remoteNetWorkAds": [
  {"adPlatform": "ADMAX", "idAdsInter": ["max-i"], "idAdsReward": "max-r", "idBanner": "max-b",
   "useInter": true, "useReward": true, "useBanner": true, "useOpenADS": false, "prorityBanner": 0},
  {"adPlatform": "ADMOB", "idAdsInter": ["mob-i"], "idAdsReward": "mob-r", "idBanner": "mob-b", "idOpenAds": "mob-o",
   "useInter": true, "useReward": true, "useBanner": true, "useOpenADS": true, "prorityBanner": 1}]})";

class ControllerTest : public adstest::AdsFixture {
protected:
    // Builds the networks from `list` as the remote-configuration step does, and starts the controller.
    MDRController* Build(const std::string& list, std::shared_ptr<adstest::FakeConsent> consent = nullptr) {
        // A consent object has to be registered before the networks are created: without one they
        // start during this call, and a later registration would find them already running.
        auto* c = MakeController(list);
        if (consent) MDRController::RegisterConsent(consent);
        auto* builder = c->sceneObject().AddComponent<Mediora::BaseOverriderNetwork>();
        builder->controller = c;
        builder->CreateNetWork(MDRController::GetDefaultADSConfig());
        // Callers get the controller after one full frame, so a test can make requests straight
        // away.
        Frame();
        return c;
    }
    // Returns the matching log entries in the order they were made, so comparing with a vector
    // checks order and count as well as content. The search is pinned to position 0, so a prefix
    // found later in an entry does not match.
    std::vector<std::string> CallsStarting(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& s : Calls())
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        return out;
    }
    // Matches a whole entry, not a part of it: platform, format and placement must all be given.
    bool Contains(const std::string& call) {
        return std::find(Calls().begin(), Calls().end(), call) != Calls().end();
    }
};

TEST_F(ControllerTest, ExampleListGivesTheActiveSlotTableAndStartsTheNetworksInOrder) {
    auto* c = Build(kExampleList);
    // The table has one block per ad format, in the order app-open, interstitial, rewarded,
    // banner, and one slot per network inside each block. A slot holds the network's index, or the
    // index minus 100 when the format is off. With two networks, slot 0 is ADMAX app-open, which
    // is off, so 0 - 100 = -100; slot 1 is ADMOB app-open, which is on, so 1.
    EXPECT_EQ(c->activeNetwork, (std::vector<int>{-100, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(c->totalNetworkActive, 2);
    EXPECT_EQ(CallsStarting("init"), (std::vector<std::string>{"init ADMAX", "init ADMOB"}));
    EXPECT_FALSE(Net(0)->useAppOpenAds);
    EXPECT_TRUE(Net(1)->useAppOpenAds);
    EXPECT_EQ(Net(0)->bannerPriority, 0);
    EXPECT_EQ(Net(1)->bannerPriority, 1);
    EXPECT_EQ(Net(0)->entry.idAdsInter, std::vector<std::string>{"max-i"});
    // The list is stored as the exact text received, not as re-serialized JSON.
    EXPECT_EQ(eng::Prefs::GetString("remote_ads"), kExampleList);
    // Both platform names are known, so no publisher network is created and the price comparison
    // stays off.
    EXPECT_FALSE(c->CheckPriceZVADS);
    // The networks live under the controller.
    EXPECT_EQ(Net(0)->transform().parent(), &c->transform());
}

TEST_F(ControllerTest, AppOpenAsksOnlyTheNetworkThatServesIt) {
    Build(kExampleList);
    Net(1)->Ready("Open_Ad");
    int done = 0;
    MDRController::ShowAppOpenAds([&] { ++done; }, "APPOPENAD_OPEN_GAME");
    // ADMAX is not even asked, because its app-open slot is negative.
    EXPECT_EQ(CallsStarting("ask"), std::vector<std::string>{"ask ADMOB Open_Ad APPOPENAD_OPEN_GAME"});
    // The continuation belongs to the close of the ad, so it must not run while the ad is still
    // opening.
    EXPECT_EQ(done, 0);
    Frame();
    EXPECT_TRUE(Contains("show ADMOB Open_Ad APPOPENAD_OPEN_GAME"));
}

TEST_F(ControllerTest, InterstitialTriesTheNetworksInOrder) {
    Build(kExampleList);
    // ADMAX is left without a ready ad, which makes the controller go on to the second network.
    Net(1)->Ready("Interstitial");
    std::vector<Mediora::AdDisplayFailContent> refused;
    Mediora::MedioraEvent::OnAdsDisplayFail.Add([&](const Mediora::AdDisplayFailContent& f) { refused.push_back(f); });
    MDRController::ShowInterstitialAds(nullptr, "load_track");
    EXPECT_EQ(CallsStarting("ask"), (std::vector<std::string>{"ask ADMAX Interstitial load_track",
                                                             "ask ADMOB Interstitial load_track"}));
    // Only the refusing network raises the event; ADMOB accepts, so a second entry would mean the
    // search went on too far.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].adPlatform, "ADMAX");
    EXPECT_EQ(refused[0].networkErrorInfo, "ad_not_ready");
    EXPECT_EQ(refused[0].placement, "load_track");
    EXPECT_FALSE(refused[0].adSource.has_value());
}

// One row of the banner table. An empty `shown` also means that no status event is expected.
struct BannerCase {
    const char* name;
    const char* list;
    const char* language;
    std::vector<std::string> shown;  // networks whose banner shows
};

TEST_F(ControllerTest, BannerShowsOnlyTheRankZeroNetworkOneFrameAfterThePolicyAllows) {
    // Rank 0 belongs to an entry with its banner off. The rank 1 network does not step in, so the
    // expected result is no banner at all.
    const char* firstWithoutBanner = R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMAX", "idAdsInter": ["a"], "useInter": true, "useBanner": false, "prorityBanner": 0},
      {"adPlatform": "ADMOB", "idAdsInter": ["b"], "useInter": true, "useBanner": true, "prorityBanner": 1}]})";
    // List order and rank both favour ADMOB here, so the Russian case can only give ADMAX if the
    // language overrides the rank.
    const char* maxSecond = R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMOB", "useBanner": true, "prorityBanner": 0},
      {"adPlatform": "ADMAX", "useBanner": true, "prorityBanner": 1}]})";
    const BannerCase cases[] = {
        {"example list", kExampleList, "English", {"ADMAX"}},
        {"banner order follows prorityBanner", maxSecond, "English", {"ADMOB"}},
        {"Russian: MAX first, AdMob never", maxSecond, "Russian", {"ADMAX"}},
        {"first entry without banner shows none", firstWithoutBanner, "English", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework runs SetUp once per test, not per case, so each case renews the
        // controller and the networks by hand.
        TearDown();
        SetUp();
        // Drops the banner answers and other policy settings of the case before.
        policy = adstest::FakePolicy();
        // Set before the build, so that both the building of the networks and the later request
        // see the language of this case.
        eng::SystemLanguage::Set(c.language);
        Build(c.list);
        std::vector<bool> status;
        Mediora::MedioraEvent::OnBannerChangeStatus.Add([&](bool on) { status.push_back(on); });

        // The request's own check passes, then the policy refuses twice while the routine waits.
        policy.bannerAnswers = {true, false, false, true};
        MDRController::ShowBanner(0);
        Frame();
        Frame();  // the first true answer
        // The policy has agreed by now, but the banner needs one more frame.
        EXPECT_TRUE(CallsStarting("banner").empty());
        Frame();
        std::vector<std::string> shown;
        for (size_t i = 0; i < MDRController::instance->networks.size(); ++i)
            if (Net(i)->bannerVisible) shown.push_back(Net(i)->networkName);
        EXPECT_EQ(shown, c.shown);
        // One `true` event per visible banner: a single one in the first three cases and none in
        // the last.
        EXPECT_EQ(status, std::vector<bool>(c.shown.size(), true));
    }
}

// A show and a hide made in the same frame must not both take effect. The test plays both orders
// and looks at the log as well as the final state, since a banner that flashed up and vanished
// would leave the same final state.
TEST_F(ControllerTest, BannerShowAndHideInOneFrameTheLastWins) {
    Build(kExampleList);
    MDRController::ShowBanner(0);
    MDRController::HideBanner();
    Frame();
    Frame();
    EXPECT_FALSE(Net(0)->bannerVisible);
    // The exact comparison also proves that no show was logged before the hides. A hide goes to
    // both networks, not just to the one that holds rank 0.
    EXPECT_EQ(CallsStarting("banner"), (std::vector<std::string>{"banner hide ADMAX", "banner hide ADMOB"}));
    // Without this, the hides of the first half would make the last check fail.
    Calls().clear();
    MDRController::HideBanner();
    MDRController::ShowBanner(0);
    Frame();
    Frame();
    EXPECT_TRUE(Net(0)->bannerVisible);
    // The earlier hide must be dropped altogether, not carried out and then undone by the show.
    EXPECT_FALSE(Contains("banner hide ADMAX"));
}

// With no usable network, a request must still hand control back to the game. An empty array, an
// empty text and invalid JSON are all expected to end in the same empty slot table.
TEST_F(ControllerTest, EmptyOrMissingListFallsThrough) {
    for (const char* list : {R"({"remoteNetWorkAds": []})", "", "not json"}) {
        SCOPED_TRACE(list);
        TearDown();
        SetUp();
        auto* c = Build(list);
        EXPECT_TRUE(c->activeNetwork.empty());
        int inter = 0, rewardClosed = 0, rewarded = 0;
        MDRController::ShowInterstitialAds([&] { ++inter; }, "load_track");
        // The continuation runs inside the request, with no frame in between; a game waiting for
        // it would otherwise hang.
        EXPECT_EQ(inter, 1);
        MDRController::ShowRewardAds([&] { ++rewardClosed; }, [&] { ++rewarded; }, "skip");
        EXPECT_EQ(rewardClosed, 1);
        // Closing and rewarding are separate callbacks: with no video watched, the close is
        // reported but the reward is not given.
        EXPECT_EQ(rewarded, 0);
        // On the main thread the toast text is there at once, unlike a message sent from another
        // thread, which needs a frame.
        EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "Ads Is Not Ready");
    }
}

TEST_F(ControllerTest, ToastFadesAfterItsTimeAndIsMadeOnTheMainThread) {
    // The join makes sure the message has been posted before the next check, so the empty text
    // shows that it is waiting for a frame and not that the thread was late.
    std::thread([] { MDRController::Message("Ads Is Not Ready"); }).join();
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "");
    Frame(0.2);
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "Ads Is Not Ready");
    // Eight frames add 1.6 s to the frame that made the toast, and the text is still up.
    for (int i = 0; i < 8; ++i) Frame(0.2);
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "Ads Is Not Ready");
    // Five more make 2.6 s, so the toast must end somewhere between 1.6 s and 2.6 s; its exact
    // time is not pinned.
    for (int i = 0; i < 5; ++i) Frame(0.2);
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "");
}

// A platform name the builder does not know is not rejected as a bad entry. "ADMX" gives a network
// named ZVAD, and its presence turns on the price comparison between networks.
TEST_F(ControllerTest, UnknownPlatformBecomesThePublisherNetworkWithThePriceCheck) {
    auto* c = Build(R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMAX", "idAdsInter": ["a"], "useInter": true},
      {"adPlatform": "ADMOB", "idAdsInter": ["b"], "useInter": true},
      {"adPlatform": "ADMX", "idAdsInter": ["c"], "useInter": true, "useBanner": true}]})");
    // Stops the test here if the entry was dropped, because Net(2) below would then be out of
    // range.
    ASSERT_EQ(c->networks.size(), 3u);
    EXPECT_EQ(Net(2)->networkName, "ZVAD");
    EXPECT_TRUE(c->CheckPriceZVADS);
}

// One row of the price table: the revenue and readiness of ADMAX and ZVAD, the network that should
// be asked first, and the one that ends up showing. ADMOB is ready in each row, as the last
// resort.
struct PriceCase {
    const char* name;
    std::optional<double> maxRevenue, zvRevenue;
    bool maxReady, zvReady;
    const char* preferred;
    const char* shown;  // null: none
};

// The price picks who is asked first, not who may show. With 0.002 against 0.003, ZVAD is
// preferred; if it has no ad ready, ADMAX shows instead, and if both have none, ADMOB does.
TEST_F(ControllerTest, PriceCheckAsksThePreferredNetworkFirstThenTheRest) {
    const PriceCase cases[] = {
        {"publisher pays more", 0.002, 0.003, true, true, "ZVAD", "ZVAD"},
        {"equal: MAX", 0.003, 0.003, true, true, "ADMAX", "ADMAX"},
        {"preferred not ready: the other still shows", 0.002, 0.003, true, false, "ZVAD", "ADMAX"},
        {"AdMob behind both still shows", 0.0, 0.0, false, false, "ADMAX", "ADMOB"},
    };
    for (const auto& pc : cases) {
        SCOPED_TRACE(pc.name);
        TearDown();
        SetUp();
        Build(R"({"remoteNetWorkAds": [
          {"adPlatform": "ADMAX", "idAdsInter": ["a"], "useInter": true},
          {"adPlatform": "ZV", "idAdsInter": ["c"], "useInter": true},
          {"adPlatform": "ADMOB", "idAdsInter": ["b"], "useInter": true}]})");
        // Indexes follow the list: 0 is ADMAX, 1 is ZVAD and 2 is ADMOB.
        Net(0)->interRevenue = pc.maxRevenue;
        Net(1)->interRevenue = pc.zvRevenue;
        if (pc.maxReady) Net(0)->Ready("Interstitial");
        if (pc.zvReady) Net(1)->Ready("Interstitial");
        Net(2)->Ready("Interstitial");
        MDRController::ShowInterstitialAds(nullptr, "next_track");
        // This holds the preferred network even when another one shows: in the third case it stays
        // ZVAD while ADMAX shows.
        EXPECT_EQ(MDRController::showInterNetwork, pc.preferred);
        Frame();
        EXPECT_TRUE(Contains(std::string("show ") + pc.shown + " Interstitial next_track"));
        // Going on to the rest after a refusal must stop at the first network that accepts.
        EXPECT_EQ(CallsStarting("show").size(), 1u);
    }
}

TEST_F(ControllerTest, PriceCheckWithoutMaxFollowsTheKnownRevenue) {
    Build(R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMOB", "idAdsInter": ["b"], "useInter": true},
      {"adPlatform": "ZV", "idAdsInter": ["c"], "useInter": true}]})");
    Net(0)->Ready("Interstitial");
    Net(1)->Ready("Interstitial");
    MDRController::ShowInterstitialAds(nullptr, "replay");
    EXPECT_EQ(MDRController::showInterNetwork, "ZVAD");
    // ZVAD is second in the list, so being asked first shows that the preference replaces the list
    // order.
    EXPECT_EQ(CallsStarting("ask").front(), "ask ZVAD Interstitial replay");
}

// Three entries are wrong in different ways: an interstitial switched on without ids, a text where
// a number belongs, and an element that is not an object. Each costs one error log line and is
// left out, and the good entry after them is still built.
TEST_F(ControllerTest, BadEntriesAreSkippedAndTheBuildGoesOn) {
    std::string list = R"({"remoteNetWorkAds": [
      {"adPlatform": "ADMAX", "useInter": true},
      {"adPlatform": "ADMOB", "idAdsInter": ["b"], "useInter": true, "prorityBanner": "high"},
      42,
      {"adPlatform": "ADMOB", "idAdsInter": ["b"], "useInter": true}]})";
    auto* c = Build(list);
    ASSERT_EQ(c->networks.size(), 1u);
    // Indexes count the networks built, not the list entries: the fourth entry becomes network 0,
    // with only its interstitial slot on.
    EXPECT_EQ(c->activeNetwork, (std::vector<int>{-100, 0, -100, -100}));
    EXPECT_EQ(rt->logs().Count(eng::LogLevel::Error), 3u);
    EXPECT_TRUE(rt->logs().Contains("\"useInter\" is on without an id"));
}

TEST_F(ControllerTest, TheListIsCappedAtAHundredEntries) {
    std::string list = R"({"remoteNetWorkAds": [)";
    // Rewarded is switched on without an id here and the entry is still built, unlike an
    // interstitial without ids.
    for (int i = 0; i < 103; ++i) list += std::string(i ? "," : "") + R"({"adPlatform": "ADMOB", "useReward": true})";
    list += "]}";
    auto* c = Build(list);
    ASSERT_EQ(c->networks.size(), 100u);
    ASSERT_EQ(c->activeNetwork.size(), 400u);
    // With 100 networks, the rewarded block is slots 200 to 299 and holds the indexes 0 to 99.
    EXPECT_EQ(c->activeNetwork[200], 0);
    EXPECT_EQ(c->activeNetwork[299], 99);
    EXPECT_EQ(c->activeNetwork[0], -100);
    // Index 99 with the format off is 99 - 100 = -1. An off slot therefore stays negative up to
    // the last index, which is what the cap of 100 preserves: index 100 would give 0 and look
    // switched on.
    EXPECT_EQ(c->activeNetwork[99], -1);
    // One error for each of the three entries beyond the cap.
    EXPECT_EQ(rt->logs().Count(eng::LogLevel::Error), 3u);
}

// Switching off subtracts 100 and switching on adds it back, so 3 becomes -97 and then 3 again.
// Repeating a switch must change nothing; a second subtraction would give -197 and lose the index.
TEST_F(ControllerTest, NetworkBuilderTogglesAreIdempotent) {
    Mediora::AdsNetwork n;
    n.interstitial = 3;
    Mediora::NetworkBuilder::SetInterstitialEnable(Mediora::NetworkBuilder::SetInterstitialEnable(n, false), false);
    EXPECT_EQ(n.interstitial, -97);
    Mediora::NetworkBuilder::SetInterstitialEnable(Mediora::NetworkBuilder::SetInterstitialEnable(n, true), true);
    EXPECT_EQ(n.interstitial, 3);
}

// ---------------------------------------------------------------- the real-time gate

class GateTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        rt->clock().Set(0);
        Build(kExampleList);
        Net(0)->Ready("Interstitial");
        Net(0)->Ready("Rewarded_Video");
    }
    // An interstitial request at real time t; returns whether it was shown.
    bool InterstitialAt(double t, int& continuations, bool ignoreInterval = false) {
        // Sets an absolute time, so the times in the tests can be read as points on one timeline.
        rt->clock().Set(t);
        Calls().clear();
        MDRController::ShowInterstitialAds([&continuations] { ++continuations; }, "continue", ignoreInterval);
        // The status alone is not enough: it would also be SHOWING for an ad still open from an
        // earlier request. The log was cleared above, so an ask in it must come from this request.
        return !CallsStarting("ask ADMAX Interstitial").empty() && Net(0)->inter->adStatus ==
               Mediora::Internal::AdsStatus::SHOWING;
    }
    void CloseInterstitial() {
        // Close needs an ad that is really on screen, so this frame has to come first.
        Frame();  // the SDK show
        Net(0)->Close("Interstitial");
    }
};

TEST_F(GateTest, IntervalAfterTheCloseOfAFullScreenAd) {
    auto* c = MDRController::instance;
    int done = 0;
    ASSERT_TRUE(InterstitialAt(0, done));
    EXPECT_TRUE(c->IsShieldOn());
    // While the ad is open the next allowed time is a blocking value, as the real one can only be
    // counted from the close.
    EXPECT_EQ(c->nextTimeShowAds, MDRController::kBlocked);
    CloseInterstitial();
    EXPECT_EQ(done, 0);  // the continuation comes on a later frame, through the close path
    Frame(0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(c->IsShieldOn());
    // A further frame proves that the continuation is used up and does not run again.
    Frame(0);
    EXPECT_EQ(done, 1);

    Net(0)->Ready("Interstitial");
    // About 20 s after the close, less than the interval of 30 s, so the request is turned away
    // before a network is asked.
    EXPECT_FALSE(InterstitialAt(20, done));
    EXPECT_EQ(done, 2);  // at once, nothing shown
    EXPECT_TRUE(CallsStarting("ask").empty());
    // Now more than 30 s have passed since the close, so the ad shows and its continuation waits
    // for the close again.
    ASSERT_TRUE(InterstitialAt(35.1, done));
    CloseInterstitial();
    Frame(0);
    EXPECT_EQ(done, 3);
}

TEST_F(GateTest, ARewardedCloseRestartsTheInterval) {
    // The frame below adds 0.1 s, which puts the close at exactly 50 and the end of the interval
    // at 80. That is why 79 is refused and 80.1 is allowed.
    rt->clock().Set(49.9);
    int rewarded = 0, closed = 0;
    MDRController::ShowRewardAds([&] { ++closed; }, [&] { ++rewarded; }, "skip");
    Frame(0.1);
    EXPECT_FALSE(MDRController::instance->IsShieldOn());  // rewarded ads open without the shield
    Net(0)->Close("Rewarded_Video", true);  // at t = 50
    Frame(0);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
    Net(0)->Ready("Interstitial");
    int done = 0;
    EXPECT_FALSE(InterstitialAt(79, done));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(InterstitialAt(80.1, done));
}

struct GateCase {
    const char* name;
    float interval;
    bool ignoreInterval;
    bool removedAds;
    bool secondShows;
};

// Each case shows and closes one interstitial, then asks for another at 5 s, well inside an
// interval of 30 s. Only the settings of the row decide whether the second one shows.
TEST_F(GateTest, IgnoreIntervalRemovedAdsAndIntervalZero) {
    const GateCase cases[] = {
        {"interval holds", 30, false, false, false},
        {"ignoreAdsInterval bypasses it", 30, true, false, true},
        {"interval 0", 0, false, false, true},
        {"removedAds: nothing, continuation at once", 30, true, true, false},
    };
    for (const auto& gc : cases) {
        SCOPED_TRACE(gc.name);
        TearDown();
        policy = adstest::FakePolicy();
        SetUp();
        // Set after SetUp but before the first ad, so that its close already counts with the
        // interval of this case.
        policy.interval = gc.interval;
        int done = 0;
        ASSERT_TRUE(InterstitialAt(0, done));
        CloseInterstitial();
        Frame(0);
        Net(0)->Ready("Interstitial");
        // Ads are switched off only now, because the first interstitial has to show in each case.
        policy.enableAds = !gc.removedAds;
        EXPECT_EQ(InterstitialAt(5, done, gc.ignoreInterval), gc.secondShows);
        // The first close has counted 1. A refused second request adds its own continuation at
        // once, making 2; a second ad that shows keeps its continuation until it closes, so the
        // count stays 1.
        EXPECT_EQ(done, gc.secondShows ? 1 : 2);
        if (gc.removedAds) {
            // Rewarded videos still show.
            MDRController::ShowRewardAds(nullptr, nullptr, "skip");
            EXPECT_EQ(Net(0)->reward->adStatus, Mediora::Internal::AdsStatus::SHOWING);
        }
    }
}

TEST_F(GateTest, AFullScreenRequestWhileAnAdShowsFallsThrough) {
    int done = 0;
    ASSERT_TRUE(InterstitialAt(0, done));
    // ADMOB has an ad ready, so the refusal comes from the ad on screen and not from a lack of
    // ads.
    Net(1)->Ready("Interstitial");
    EXPECT_FALSE(InterstitialAt(0.5, done, false));
    // This is the continuation of the second request; that of the first still waits for its ad to
    // close.
    EXPECT_EQ(done, 1);
}

// ---------------------------------------------------------------- return to the game

class ReturnTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        Build(kExampleList);
        Net(1)->Ready("Open_Ad");
    }
    // Counts asks with the placement return_game only, so an app-open ad requested directly under
    // another placement is left out.
    int ReturnAsks() {
        int n = 0;
        for (auto& s : Calls()) n += s == "ask ADMOB Open_Ad return_game";
        return n;
    }
};

TEST_F(ReturnTest, OneAppOpenAfterAResume) {
    rt->runtime().RaisePause(true);
    Frame(0.1);
    EXPECT_EQ(ReturnAsks(), 0);
    rt->runtime().RaisePause(false);
    Frame(0.2);
    EXPECT_EQ(ReturnAsks(), 0);
    // The request is delayed: it is absent 0.2 s after the resume and present at 0.4 s. The 2 s
    // that follow show that it is not repeated.
    Frame(0.2);
    EXPECT_EQ(ReturnAsks(), 1);
    for (int i = 0; i < 10; ++i) Frame(0.2);
    EXPECT_EQ(ReturnAsks(), 1);
}

TEST_F(ReturnTest, TwoResumesCloseTogetherGiveOne) {
    rt->runtime().RaisePause(false);
    Frame(0.2);
    rt->runtime().RaisePause(false);
    // One further second is enough for both resumes to have led to a request, had they not been
    // merged.
    for (int i = 0; i < 10; ++i) Frame(0.1);
    EXPECT_EQ(ReturnAsks(), 1);
}

TEST_F(ReturnTest, NoneWhileShowingOrAfterABannerClick) {
    MDRController::ShowAppOpenAds(nullptr, "APPOPENAD_OPEN_GAME");
    Frame();
    rt->runtime().RaisePause(false);
    for (int i = 0; i < 5; ++i) Frame(0.1);
    EXPECT_EQ(ReturnAsks(), 0);
    Net(1)->Close("Open_Ad");
    Frame();

    // Closing the ad above moved the next allowed time ahead. Without this reset, the time limit
    // could block the ad, and the check of the banner flag would pass for the wrong reason.
    MDRController::instance->nextTimeShowAds = 0;
    Net(1)->Ready("Open_Ad");
    MDRController::instance->ignoreAdsReturn = true;  // the player tapped a banner
    rt->runtime().RaisePause(false);
    for (int i = 0; i < 5; ++i) Frame(0.1);
    EXPECT_EQ(ReturnAsks(), 0);
    // The flag covers a single resume and is cleared by it.
    EXPECT_FALSE(MDRController::instance->ignoreAdsReturn);
    rt->runtime().RaisePause(false);  // the next resume behaves normally again
    for (int i = 0; i < 5; ++i) Frame(0.1);
    EXPECT_EQ(ReturnAsks(), 1);
}

// ---------------------------------------------------------------- consent

TEST_F(ControllerTest, NetworksWaitForConsentAndRequestsRetryTheCheck) {
    auto consent = std::make_shared<adstest::FakeConsent>();
    Build(kExampleList, consent);
    EXPECT_EQ(consent->checks, 1);
    EXPECT_TRUE(CallsStarting("init").empty());
    MDRController::ShowInterstitialAds(nullptr, "load_track");
    MDRController::ShowRewardAds(nullptr, nullptr, "skip");
    MDRController::ShowBanner(0);
    MDRController::HideBanner();
    EXPECT_EQ(consent->checks, 5);

    consent->Accept();
    EXPECT_EQ(CallsStarting("init"), (std::vector<std::string>{"init ADMAX", "init ADMOB"}));
    EXPECT_FALSE(MDRController::needInitializationConsent);
    // The controller lets go of the consent object once it has served, so later requests have
    // nothing left to check.
    EXPECT_EQ(MDRController::consent, nullptr);
    Frame();
    MDRController::ShowInterstitialAds(nullptr, "load_track");
    EXPECT_EQ(consent->checks, 5);

    // The home scene made again registers a new consent object: no re-check on every request.
    auto again = std::make_shared<adstest::FakeConsent>();
    // This object would allow requests straight away, so a controller that took it up would show
    // it in the check count or in a second start of the networks.
    again->canRequest = true;
    MDRController::RegisterConsent(again);
    EXPECT_FALSE(MDRController::needInitializationConsent);
    int before = again->checks;
    MDRController::ShowInterstitialAds(nullptr, "load_track");
    MDRController::ShowRewardAds(nullptr, nullptr, "skip");
    EXPECT_EQ(again->checks, before);
    EXPECT_EQ(Net(0)->initCount, 1);
}

// The networks wait for whichever consent object is registered last. The first one never answers
// here, and the second must start each network exactly once.
TEST_F(ControllerTest, AReplacedConsentObjectStillStartsTheNetworks) {
    auto first = std::make_shared<adstest::FakeConsent>();
    Build(kExampleList, first);
    auto second = std::make_shared<adstest::FakeConsent>();
    MDRController::RegisterConsent(second);
    second->Accept();
    EXPECT_EQ(Net(0)->initCount, 1);
    EXPECT_EQ(Net(1)->initCount, 1);
}

TEST_F(ControllerTest, ConsentGivenOnAnotherThreadStartsTheNetworksOnTheMainThread) {
    auto consent = std::make_shared<adstest::FakeConsent>();
    Build(kExampleList, consent);
    std::thread([&] { consent->Accept(); }).join();
    // The thread has finished, so a count of 0 means that the start was handed to the main thread
    // and waits for a frame.
    EXPECT_EQ(Net(0)->initCount, 0);
    Frame();
    EXPECT_EQ(Net(0)->initCount, 1);
}

TEST_F(ControllerTest, FormatTexts) {
    const std::pair<int, const char*> cases[] = {
        {0, "Open_Ad"}, {1, "Interstitial"}, {2, "Rewarded_Video"}, {3, "Banner"}, {4, nullptr}, {-1, nullptr}};
    // The lookup needs a controller: even the valid format 0 gives null before one exists. With a
    // controller, numbers outside 0 to 3 give null as well.
    EXPECT_EQ(MDRController::GetAdFormatString(0), nullptr);  // no controller yet
    MakeController();
    for (auto [format, text] : cases) {
        const char* got = MDRController::GetAdFormatString(format);
        if (!text) EXPECT_EQ(got, nullptr);
        else EXPECT_STREQ(got, text);
    }
}

}  // namespace
