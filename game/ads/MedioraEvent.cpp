/*
 * Defines the static events of the ad bus and empties all eight in one call.
 */
#include "game/ads/MedioraEvent.hpp"

namespace Mediora {

eng::Event<const AdContent&> MedioraEvent::OnLoadingAds;
eng::Event<const AdContent&> MedioraEvent::OnAdsLoaded;
eng::Event<const AdErrorContent&> MedioraEvent::OnAdsFailToLoad;
eng::Event<const AdContent&> MedioraEvent::OnAdsDisplay;
eng::Event<const AdDisplayFailContent&> MedioraEvent::OnAdsDisplayFail;
eng::Event<const AdContent&> MedioraEvent::OnAdsClick;
eng::Event<const AdContent&> MedioraEvent::OnEarnReward;
eng::Event<bool> MedioraEvent::OnBannerChangeStatus;

// An event added to the bus needs a line here too, or its handlers survive the reset and are
// called in the next run.
void MedioraEvent::ClearAll() {
    OnLoadingAds.Clear();
    OnAdsLoaded.Clear();
    OnAdsFailToLoad.Clear();
    OnAdsDisplay.Clear();
    OnAdsDisplayFail.Clear();
    OnAdsClick.Clear();
    OnEarnReward.Clear();
    OnBannerChangeStatus.Clear();
}

}  // namespace Mediora
