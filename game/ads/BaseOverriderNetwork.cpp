/*
 * Turns the ad network list into networks and the slot table that the controller walks.
 * CreateNetWork makes a network per usable entry, records its slot values and sort keys, then
 * calls Overrider, which copies the networks to the controller, sets the table and asks for
 * initialisation. A slot value encodes an index into the networks vector, so the networks must
 * reach the controller in the order of their records, while the sort keys change only the order of
 * the slots.
 */
#include "game/ads/BaseOverriderNetwork.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "game/ads/MDRController.hpp"

namespace Mediora {
namespace NetworkBuilder {
namespace {
// Disabling keeps the index recoverable: 2 becomes 2 - 100 = -98, and enabling brings back 2. The
// sign test makes a repeated call change nothing, and the scheme needs every index to stay below
// ACTIVE_NUMBER.
void SetEnable(int& slot, bool value) {
    if (value && slot < 0) slot += MDRController::ACTIVE_NUMBER;
    else if (!value && slot >= 0) slot -= MDRController::ACTIVE_NUMBER;
}
}  // namespace

AdsNetwork& SetOpenAdsEnable(AdsNetwork& n, bool value) { return SetEnable(n.openAds, value), n; }
AdsNetwork& SetInterstitialEnable(AdsNetwork& n, bool value) { return SetEnable(n.interstitial, value), n; }
AdsNetwork& SetRewardEnable(AdsNetwork& n, bool value) { return SetEnable(n.reward, value), n; }
AdsNetwork& SetBannerEnable(AdsNetwork& n, bool value) { return SetEnable(n.banner, value), n; }
AdsNetwork& SetOpenAdsPriority(AdsNetwork& n, int value) { return n.priorityOpenAds = value, n; }
AdsNetwork& SetInterstitialPriority(AdsNetwork& n, int value) { return n.priorityInterstitial = value, n; }
AdsNetwork& SetRewardPriority(AdsNetwork& n, int value) { return n.priorityReward = value, n; }
AdsNetwork& SetBannerPriority(AdsNetwork& n, int value) { return n.priorityBanner = value, n; }
}  // namespace NetworkBuilder

// New records start enabled for every format with their index as sort key, so untouched records
// keep list order. The returned reference is valid only until the next AddNetwork, as push_back
// may move the records.
AdsNetwork& BaseOverriderNetwork::AddNetwork(Internal::AdsNetworkManager* network) {
    int k = static_cast<int>(networks.size());
    AdsNetwork record;
    record.adsNetworkManager = network;
    record.openAds = record.interstitial = record.reward = record.banner = k;
    record.priorityOpenAds = record.priorityInterstitial = record.priorityReward = record.priorityBanner = k;
    networks.push_back(record);
    return networks.back();
}

void BaseOverriderNetwork::CreateNetWork(const RemoteADS& remoteADS) {
    size_t index = 0;
    for (const auto& entry : remoteADS.remoteNetWorkAds) {
        size_t listIndex = index++;
        if (networks.size() >= RemoteADS::kMaxEntries) {
            eng::LogError("Ad network list: entry " + std::to_string(listIndex) + " left out, at most " +
                          std::to_string(RemoteADS::kMaxEntries) + " networks");
            continue;
        }
        auto* network = MDRController::CreateNetWork(entry.adPlatform);
        if (!network) {
            eng::LogError("Ad network list: entry " + std::to_string(listIndex) + " (" + entry.adPlatform +
                          ") left out, its network could not be made");
            continue;
        }
        network->GetIDsADS(entry);
        // The record's index counts built networks, not list entries: if entry 0 is left out,
        // entry 1 gets index 0.
        AdsNetwork& record = AddNetwork(network);
        NetworkBuilder::SetBannerEnable(record, entry.useBanner);
        record.priorityBanner = entry.prorityBanner;
        NetworkBuilder::SetInterstitialEnable(record, entry.useInter);
        NetworkBuilder::SetOpenAdsEnable(record, entry.useOpenADS);
        NetworkBuilder::SetRewardEnable(record, entry.useReward);
    }
    Overrider();
}

// Records 0, 1 and 2 with app-open keys 5, 1 and 3, record 2 being disabled, give the app-open
// block 1, -98, 0: a disabled slot keeps its sorted place.
std::vector<int> BaseOverriderNetwork::BuildActiveTable(const std::vector<AdsNetwork>& records) {
    std::vector<int> table;
    table.reserve(records.size() * 4);
    auto block = [&](int AdsNetwork::*key, int AdsNetwork::*slot) {
        std::vector<const AdsNetwork*> sorted;
        for (auto& r : records) sorted.push_back(&r);
        // Ties keep the list order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const AdsNetwork* a, const AdsNetwork* b) { return a->*key < b->*key; });
        for (auto* r : sorted) table.push_back(r->*slot);
    };
    block(&AdsNetwork::priorityOpenAds, &AdsNetwork::openAds);
    block(&AdsNetwork::priorityInterstitial, &AdsNetwork::interstitial);
    block(&AdsNetwork::priorityReward, &AdsNetwork::reward);
    block(&AdsNetwork::priorityBanner, &AdsNetwork::banner);
    return table;
}

void BaseOverriderNetwork::Overrider() {
    auto* target = controller.Get();
    // An assigned controller wins; the shared instance serves when there is none.
    if (!target) target = MDRController::instance;
    if (!target) {
        eng::LogError("Ads: no ad controller to hand the networks to");
        return;
    }
    target->networks.clear();
    for (auto& r : networks) target->networks.push_back(r.adsNetworkManager);
    target->activeNetwork = BuildActiveTable(networks);
    MDRController::Initialization();
}

}  // namespace Mediora
