/*
 * Checks when ads may be shown, when networks are built and initialised, and what the caller gets
 * back if no ad appears. The usual path is Build, then Ready on the fake network, then a request
 * through AdsUtility, with the outcome read from the recorded calls, the toast text and the
 * callback counters. Much of the state is static (user data, remote config, tracker, SDK profile),
 * so it's reset around the tests. Frames matter: some results are due at once and others only
 * after the next Frame.
 */
#include <set>
#include <thread>

#include "engine/core/Prefs.hpp"
#include "engine/core/Resources.hpp"
#include "game/ads/AdsOverlay.hpp"
#include "game/ads/BaseOverriderNetwork.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/ads/GDPRScript.hpp"
#include "game/services/ads/MedioraConfig.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "tests/game/ads/AdsTestSupport.hpp"

using adstest::Calls;
using Mediora::MDRController;

namespace {
// A single network with every format switched on, so Net(0) is the one to watch and a missing show
// can't be blamed on a disabled format.
const char* kList = R"({"remoteNetWorkAds": [
  {"adPlatform": "ADMAX", "idAdsInter": ["max-i"], "idAdsReward": "max-r", "idBanner": "max-b",
   "useInter": true, "useReward": true, "useBanner": true, "useOpenADS": true, "prorityBanner": 0}]})";

class AdPolicy : public adstest::AdsFixture {
protected:
    // The base fixture is set up first and torn down last, with this class's statics reset inside
    // that span. Fresh user data keeps a removedAds flag set by one test out of the next.
    void SetUp() override {
        AdsFixture::SetUp();
        RemoteConfigControl::ResetStatics();
        UserData::current = std::make_unique<UserData>();
        AdsUtility::bannerVisible = false;
    }
    void TearDown() override {
        UserData::current.reset();
        RemoteConfigControl::ResetStatics();
        AdsFixture::TearDown();
    }
    // Builds the networks directly, without remote config. The policy is put on the controller
    // before CreateNetWork runs, and one frame is stepped before the test gets control.
    MDRController* Build() {
        auto* c = MakeController(kList);
        config = eng::Resources::Load<MedioraConfig>("MedioraConfig");
        c->baseConfig = config;
        auto* builder = c->sceneObject().AddComponent<Mediora::BaseOverriderNetwork>();
        builder->controller = c;
        builder->CreateNetWork(MDRController::GetDefaultADSConfig());
        Frame();
        return c;
    }
    // Null until Build has run; the pointer comes from Resources and isn't freed here.
    MedioraConfig* config = nullptr;
};
}  // namespace

TEST_F(AdPolicy, RemovedAdsTurnsFullScreenAndBannersOffAndKeepsRewarded) {
    Build();
    MedioraConfig& p = *config;
    EXPECT_TRUE(p.IsEnableAds());
    EXPECT_TRUE(p.EnableFirebaseDebug());
    EXPECT_FALSE(p.CanShowBannerCollap());
    EXPECT_FLOAT_EQ(p.GetTimeRequestInternet(), 15);
    EXPECT_FLOAT_EQ(p.BannerCollapIntervalTime(), 30);
    RemoteConfigControl::interstitialAds_Interval = 0;
    EXPECT_FLOAT_EQ(p.InterstitialAdsIntervalTime(), 0);  // read at every ask

    // Set after the networks exist, so the policy has to read the flag at each ask and not only
    // when it's built.
    UserData::current->adsData.removedAds = true;
    EXPECT_FALSE(p.IsEnableAds());
    EXPECT_FALSE(p.IsInitializationBanner());
    EXPECT_FALSE(p.IsCanShowBanner());

    // All three formats are ready, which leaves the removed ads as the only reason for a show to
    // be held back.
    Net(0)->Ready("Interstitial");
    Net(0)->Ready("Rewarded_Video");
    Net(0)->Ready("Open_Ad");
    Calls().clear();
    int closed = 0;
    AdsUtility::ShowInterstitial("next_track", [&] { ++closed; });
    MDRController::ShowAppOpenAds([&] { ++closed; }, "APPOPENAD_OPEN_GAME");
    // Both callbacks have run before any frame is stepped: callers continue their flow in them, so
    // a suppressed ad must still report closed.
    EXPECT_EQ(closed, 2);
    AdsUtility::SetBannerVisible(true);
    // The wish for a banner is remembered even though the frames below send no show call to the
    // network.
    EXPECT_TRUE(AdsUtility::IsBannerVisible());
    for (int i = 0; i < 5; ++i) Frame();
    for (auto& call : Calls()) EXPECT_EQ(call.find("show"), std::string::npos) << call;

    int rewarded = 0;
    AdsUtility::ShowRewarded("skip", [&] { ++rewarded; });
    Frame();
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "show ADMAX Rewarded_Video skip"), Calls().end());
    Net(0)->Close("Rewarded_Video", true);
    Frame();
    EXPECT_EQ(rewarded, 1);
}

TEST_F(AdPolicy, RewardedWithNoReadyNetworkShowsTheToastOnly) {
    Build();
    int rewarded = 0;
    AdsUtility::ShowRewarded("car_offer", [&] { ++rewarded; });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), MDRController::kNotReadyMessage);
}

TEST_F(AdPolicy, PlacementTableListsEachPlacementOncePerFormat) {
    // Insert fails on a duplicate, which names the repeated placement. The returned size is the
    // number of distinct names, so adding or removing a placement means changing the count
    // expected below.
    auto check = [](auto& list, std::vector<std::string> mustHave) {
        std::set<std::string> seen;
        for (const char* p : list) EXPECT_TRUE(seen.insert(p).second) << p;
        for (auto& p : mustHave) EXPECT_TRUE(seen.count(p)) << p;
        return seen.size();
    };
    EXPECT_EQ(check(AdPlacements::kAppOpen, {"APPOPENAD_OPEN_GAME", "return_game", "test"}), 3u);
    EXPECT_EQ(check(AdPlacements::kInterstitial, {"exit_garage", "load_track", "replay", "wasted", "test"}),
              22u);
    EXPECT_EQ(check(AdPlacements::kRewarded, {"watch_ad_get_nitro", "skip", "x2_dailyreward", "test"}), 16u);
}

TEST_F(AdPolicy, ShowMessageUsesTheControllersToastFromAnyThread) {
    Build();
    std::thread worker([] { AdsUtility::ShowMessage("Saved"); });
    worker.join();
    // The worker has already finished, yet the text is still empty: a message from another thread
    // waits for the next frame on the main one.
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "");
    Frame();
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), "Saved");
}

TEST_F(AdPolicy, ConsentRegisteredByTheHomeSceneSetsTheAnalyticsUserIdOnlyWhenGiven) {
    Analytics::TrackerController::_instance = {};
    sdk::common::SdkProfile::Reset();
    auto consent = std::make_shared<adstest::FakeConsent>();
    // Has to be in place before the GDPRScript component is created, so that the test keeps a
    // handle on the consent object and can accept later.
    GDPRScript::makeConsent = [consent] { return consent; };
    eng::SceneObject::Create("Tracker")->AddComponent<Analytics::TrackerController>();
    ASSERT_TRUE(rt->StepUntil([] { return Analytics::Tracker::IsReady(); }, 2));
    eng::SceneObject::Create("GDPR")->AddComponent<GDPRScript>();
    Build();
    auto userIds = [] {
        int n = 0;
        // The comparison adds 1 for each journal entry that is a setUserId call and 0 for the
        // others.
        for (auto& l : sdk::common::SdkJournal::Read("analytics")) n += l["call"] == "setUserId";
        return n;
    };
    EXPECT_EQ(userIds(), 0);
    ASSERT_NE(Net(0), nullptr);
    EXPECT_EQ(Net(0)->initCount, 0);  // the networks wait for consent too
    consent->Accept();
    Frame();
    EXPECT_EQ(userIds(), 1);
    EXPECT_EQ(Net(0)->initCount, 1);
    GDPRScript::makeConsent = nullptr;
    Analytics::TrackerController::_instance = {};
}

TEST_F(AdPolicy, RemoteInitializeBuildsTheNetworksBeforeItFetches) {
    // The builder is attached but CreateNetWork isn't called here, so a network found after
    // Initialize was built by Initialize.
    MakeController(kList)->sceneObject().AddComponent<Mediora::BaseOverriderNetwork>()->controller =
        MDRController::instance;
    auto* remote = RemoteConfigControl::Instance();
    remote->Initialize();
    ASSERT_NE(Net(0), nullptr);  // built at once, the fetch still out
    EXPECT_FALSE(remote->isDataFetched);
    EXPECT_EQ(eng::Prefs::GetString("remote_ads"), kList);
    auto lines = rt->logs().Lines();
    std::vector<std::string> order;
    // Lines are matched by their start, since text may follow the prefix, and unrelated lines are
    // dropped. What remains keeps the log's order, so the comparison checks both the sequence and
    // that each message came once.
    for (auto& l : lines)
        for (const char* t : {"start init ads : ", "RemoteConfig configured and ready!", "Fetching data..."})
            if (l.text.rfind(t, 0) == 0) order.push_back(t);
    EXPECT_EQ(order, (std::vector<std::string>{"start init ads : ", "RemoteConfig configured and ready!",
                                               "Fetching data..."}));
    // Lets the pending fetch finish before the statics are cleared.
    EXPECT_TRUE(rt->StepUntil([&] { return remote->isDataFetched; }, 3));
    RemoteConfigControl::ResetStatics();
}

TEST_F(AdPolicy, WithoutFirebaseNoNetworkIsBuiltAndRewardedShowsTheToast) {
    Analytics::TrackerController::_instance = {};
    Analytics::Tracker::RemoveAllOnFirebaseReady();
    // The failing status is set before the tracker is created, and Initialize is reachable only
    // through the ready callback. Net(0) staying null after 60 frames therefore shows that the
    // callback didn't lead to a build.
    sdk::common::SdkProfile::Set({{"firebase", {{"dependencyStatus", "UnavailableOther"}}}});
    MakeController(kList)->sceneObject().AddComponent<Mediora::BaseOverriderNetwork>()->controller =
        MDRController::instance;
    eng::SceneObject::Create("Tracker")->AddComponent<Analytics::TrackerController>();
    Analytics::Tracker::AddOnFirebaseReady([] { RemoteConfigControl::Instance()->Initialize(); });
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Net(0), nullptr);
    int rewarded = 0, closed = 0;
    AdsUtility::ShowRewarded("skip", [&] { ++rewarded; });
    AdsUtility::ShowInterstitial("replay", [&] { ++closed; });
    Frame();
    EXPECT_EQ(rewarded, 0);
    // Without any network the two formats differ: the interstitial still reports closed so that
    // play goes on, while the rewarded request grants nothing and shows the toast.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Mediora::MedioraToast::CurrentText(), MDRController::kNotReadyMessage);
    sdk::common::SdkProfile::Reset();
    Analytics::Tracker::RemoveAllOnFirebaseReady();
    Analytics::TrackerController::_instance = {};
}
