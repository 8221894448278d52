#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "game/ads/AdFormat.hpp"
#include "game/ads/MedioraAction.hpp"
#include "game/ads/RemoteADS.hpp"

namespace Mediora::Internal {

// The debug table's cells: one row of five texts per network.
using LabelContent = std::vector<std::vector<std::string>>;

// One ad network as the controller drives it. Built from a template per list entry; its formats and
// banner rank are set by the controller before it starts.
class AdsNetworkManager : public eng::Behaviour {
public:
    std::string adPlatform;  // put into every payload
    bool useAppOpenAds = false;
    bool useInterstitialAds = false;
    bool useRewardsAds = false;
    int bannerPriority = -1;  // rank in the banner order, -1: no banner

    // Starts the SDK once and creates the units of the formats in use.
    virtual void Initialization() = 0;
    // One of its full-screen units is showing.
    virtual bool IsAdsShowing() = 0;
    // The three full-screen shows: false with no report when there is no unit for the format; false
    // after `Tracking` when the unit is not ready; true when shown, and then the network owns `callback`
    // (run once after the close or a display failure) and `reward`.
    virtual bool ShowAppOpenAds(Action callback, const std::string& adsPosition) = 0;
    virtual bool ShowInterstitialAds(Action callback, const std::string& adsPosition) = 0;
    virtual bool ShowRewardsAds(Action callback, Action reward, const std::string& adsPosition) = 0;
    // Shows its banner when `priority` is its rank, else hides it; true only when shown.
    virtual bool ShowBanner(int priority) = 0;
    virtual bool ShowBannerCollap() = 0;
    virtual void HideBanner() = 0;
    virtual void FillGUIContent(LabelContent& labelContent, int rowIndex) = 0;
    // Copies its ids and flags from its list entry.
    virtual void GetIDsADS(const RemoteNetWorkAds& remoteNetWorkAds) = 0;
    // "ADMAX", "ADMOB" or "ZVAD".
    virtual std::string GetNameNetWork() = 0;

    // The revenue of the last ad of this format the network loaded, for the controller's price check;
    // none for a network that does not report it.
    virtual std::optional<double> LastLoadedRevenue(AdFormat /*format*/) const { return std::nullopt; }

    // Reports a refused show as a display failure "ad_not_ready".
    void Tracking(const std::string& adFormat, const std::string& placement);
};

}  // namespace Mediora::Internal
