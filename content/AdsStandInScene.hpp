#pragma once

namespace content {

// "AdsInterstitial" and "AdsBanner": the real ad networks on the SDK stand-ins over a plain backdrop,
// showing a stand-in interstitial, or the banner, as soon as one has loaded.
void RegisterAdsStandInScenes();

}  // namespace content
