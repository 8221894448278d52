#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/ads/AdsNetworkManager.hpp"
#include "game/ads/RemoteADS.hpp"

namespace Mediora {

class MDRController;

// Builder record of one list entry: its network, its slot value per format (the entry's index k when
// enabled, k - 100 when disabled) and the sort keys of the four waterfalls.
struct AdsNetwork {
    eng::Ref<Internal::AdsNetworkManager> adsNetworkManager;
    int openAds = 0;
    int interstitial = 0;
    int reward = 0;
    int banner = 0;
    int priorityOpenAds = 0;
    int priorityInterstitial = 0;
    int priorityReward = 0;
    int priorityBanner = 0;
};

// Setters that return the record they were given, so calls chain.
namespace NetworkBuilder {
AdsNetwork& SetOpenAdsEnable(AdsNetwork& network, bool value);
AdsNetwork& SetInterstitialEnable(AdsNetwork& network, bool value);
AdsNetwork& SetRewardEnable(AdsNetwork& network, bool value);
AdsNetwork& SetBannerEnable(AdsNetwork& network, bool value);
AdsNetwork& SetOpenAdsPriority(AdsNetwork& network, int value);
AdsNetwork& SetInterstitialPriority(AdsNetwork& network, int value);
AdsNetwork& SetRewardPriority(AdsNetwork& network, int value);
AdsNetwork& SetBannerPriority(AdsNetwork& network, int value);
}  // namespace NetworkBuilder

// Builds the networks of the ad-network list, sorts the waterfalls and hands them to the controller.
class BaseOverriderNetwork : public eng::Behaviour {
public:
    eng::Ref<MDRController> controller;
    std::vector<AdsNetwork> networks;

    BaseOverriderNetwork() = default;
    BaseOverriderNetwork(const BaseOverriderNetwork& other) : eng::Behaviour(other), controller(other.controller) {}

    // Builds every entry it can (an entry whose network cannot be made is left out with an error line),
    // then hands over. Runs once per process.
    void CreateNetWork(const RemoteADS& remoteADS);
    AdsNetwork& AddNetwork(Internal::AdsNetworkManager* network);
    void Overrider();

    // The active-slot table of the records: four blocks, each sorted by its format's key.
    static std::vector<int> BuildActiveTable(const std::vector<AdsNetwork>& records);
};

}  // namespace Mediora
