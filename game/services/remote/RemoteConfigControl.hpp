#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "game/ads/BaseOverriderNetwork.hpp"
#include "game/ads/RemoteADS.hpp"
#include "game/foundation/events/SingletonFixture.hpp"
#include "sdk/firebase/Task.hpp"

// The game's remote tunables: static fields with built-in defaults, replaced at start by the values
// cached from the last run and, once Firebase is ready, by a fetch whose values are cached again.
class RemoteConfigControl : public SingletonFixture<RemoteConfigControl> {
public:
    // The sixteen keys; preference and remote key = the field's name.
    static inline int interstitialAds_Interval = 30;
    static inline float velmar_Threshold = 0.01f;
    static inline std::string levelRateData = "3|8|15";
    static inline bool tutorialEnabled = false;
    static inline bool forcePlayFirstSession = false;
    static inline bool forceBackHomeFromFirstSession = false;
    static inline int minRatingScore = 4;
    static inline int enableSkyboxStartLevel = 1;
    static inline std::string levelShowCarOffer = "2|10";
    static inline int trackLevelToUnlockGTMode = 10;
    static inline int trackLevelToUnlockFreeMode = 5;
    static inline int trackLevelToUnlockRaceMode = 15;
    static inline int tutorialMode = 0;
    static inline int lvSuggestNitros = 3;
    static inline int nitroSuggestionGap = 3;
    static inline std::string ID_Admob_Bidding = "";

    static inline std::vector<int> rateLevels;
    static inline std::vector<int> showCarOfferLevels;
    static inline std::vector<std::string> IdsAdmobBidding;
    static inline int banner_collap_interval = 30;

    // The ad-network builder; the first one in the loaded scenes when not set.
    eng::Ref<Mediora::BaseOverriderNetwork> overriderNetwork;
    Mediora::RemoteADS remoteADS;
    bool isDataFetched = false;
    std::function<void()> OnFetchDone;

    static void LoadCachedData();
    // Builds the ad networks, sends the current values as remote defaults and fetches.
    void Initialize();
    void FetchDataAsync();
    void FetchComplete(const sdk::firebase::Task<>& task);
    void RefrectProperties();
    static void ParseData();
    static void ParseDataAdmobBidding();
    static void SaveData();
    void SwapADS();

    // Back to the built-in values of a fresh process; for tests.
    static void ResetStatics();
};
