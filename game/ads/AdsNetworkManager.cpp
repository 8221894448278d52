/*
 * Builds and sends the display-failure event of a refused show; fields it does not set, such as
 * adSource, stay null rather than empty.
 */
#include "game/ads/AdsNetworkManager.hpp"

#include "game/ads/MedioraEvent.hpp"

namespace Mediora::Internal {

void AdsNetworkManager::Tracking(const std::string& adFormat, const std::string& placement) {
    AdDisplayFailContent content;
    content.adFormat = adFormat;
    content.adPlatform = adPlatform;
    content.networkErrorInfo = "ad_not_ready";
    content.placement = placement;
    MedioraEvent::OnAdsDisplayFail.Invoke(content);
}

}  // namespace Mediora::Internal
