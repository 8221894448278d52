#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Mediora {

// One entry of the ad-network list. Absent keys keep these defaults.
struct RemoteNetWorkAds {
    std::string adPlatform;  // "ADMAX", "ADMOB", anything else: the publisher network
    std::vector<std::string> idAdsInter;
    std::string idAdsReward;
    std::string idBanner;
    std::string idBannerCollap;
    std::string idOpenAds;
    bool useInter = false;
    bool useReward = false;
    bool useBanner = false;
    bool useOpenADS = false;
    int prorityBanner = 0;  // banner sort key, lower first
    bool isADLot = false;
};

// The ad-network list.
struct RemoteADS {
    // More entries would alias the slots of the active-slot table.
    static constexpr size_t kMaxEntries = 100;

    std::vector<RemoteNetWorkAds> remoteNetWorkAds;

    // Reads the list. A text that is not a JSON object gives an empty list; an entry that cannot be read
    // is left out; entries past the hundredth are left out. Each with one error line.
    static RemoteADS Parse(const std::string& text);
};

}  // namespace Mediora
