#pragma once

namespace sdk::zorvan {

// The publisher's ad SDK, reached over the Java bridge: the classes "ZVAdsPlugin",
// "ZorvanInterstitialPluginAd" and "ZorvanBannerPluginAd" (also under "com.zorvan.ads.").
// Listener calls arrive on the SDK's "zorvan" thread.
void RegisterPluginClasses();

// Test and window hooks: the player taps the shown interstitial or the visible banner.
void ClickShownInterstitial();
void ClickBanner();

}  // namespace sdk::zorvan
