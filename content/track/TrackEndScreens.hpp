#pragma once
// The screens at the end of an attempt in the track scene, and the placeholder currency bar.
namespace eng {
class SceneObject;
}
class ICurrencyPanel;
class PopUpGetNitroUIController;
class TrackCompleteUIController;
class TrackFailUIController;
class TrackGamePlay;
class TrackWastedUIController;
class WaitingRewardController;

namespace content {

// "TrackCompleteUI": "LEVEL COMPLETE", the cash (and diamond) reward, "x3" video, free diamonds, and
// "HOME", "RETRY" or "NEXT CHARACTER", "NEXT LEVEL" (Enter). Its free-diamonds button calls `gamePlay`.
TrackCompleteUIController* BuildTrackCompleteUI(TrackGamePlay& gamePlay);
// "TrackFailUI": "FAILED" with "RETRY" (Enter) and "HOME" (Escape).
TrackFailUIController* BuildTrackFailUI();
// "TrackWastedUI": "WASTED", with "RETRY" and "SKIP" in Ramp mode.
TrackWastedUIController* BuildTrackWastedUI();
// "PopUpGetNitro": the nitro offer.
PopUpGetNitroUIController* BuildGetNitroPopup();
// "WaitingReward": the 3-second countdown to the tripled reward; inactive until a scene shows it.
WaitingRewardController* BuildWaitingReward();
// "CurrencyBar": the cash at the top right, counting up as a reward arrives; inactive until the win.
eng::SceneObject* BuildCurrencyBar(ICurrencyPanel*& panel);

}  // namespace content
