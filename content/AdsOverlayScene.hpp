#pragma once

namespace content {

// "AdsShield" and "AdsToast": a plain game-like screen with the ad package's loading shield up, or
// with the "Ads Is Not Ready" toast; what the ad overlays look like in the window.
void RegisterAdsOverlayScenes();

}  // namespace content
