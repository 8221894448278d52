/*
 * Numbers the ad formats; GetAdFormatString's integer overload relies on these values.
 */
#pragma once

namespace Mediora {

enum class AdFormat { Open_Ad = 0, Interstitial = 1, Rewarded_Video = 2, Banner = 3 };

}  // namespace Mediora
