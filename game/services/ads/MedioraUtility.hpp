#pragma once
#include <string>

#include "game/ads/AdContent.hpp"

namespace Mediora {

// One "ad_track" analytics record per ad life-cycle step on the bus.
class MedioraUtility {
public:
    static void TrackingAdsRequest(const AdContent& c);
    static void TrackingAdsLoaded(const AdContent& c);
    static void TrackingAdsLoadFail(const AdErrorContent& c);
    static void TrackingAdsShow(const AdContent& c);
    static void TrackingAdsShowFail(const AdDisplayFailContent& c);
    static void TrackingAdsClick(const AdContent& c);
    // "1" when the device reports any internet reachability, else "0".
    static std::string GetStatusInternet();
};

}  // namespace Mediora
