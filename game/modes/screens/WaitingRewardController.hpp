#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// A 3-second countdown that then offers the rewarded video tripling the reward; "no thanks" leaves.
class WaitingRewardController : public BaseUIController {
public:
    float totalTime = 3, currentTime = 0;
    float animationDuration = 0.15f;
    int loopCount = 10;
    eng::Ref<eng::Text> countdownText;
    eng::Ref<eng::RectTransform> countdownTextRectTransform;
    eng::Ref<eng::Text> displayText, valueCash, valueCashAfterReward;
    eng::Ref<eng::SceneObject> continueButton, noThankButton, rewardPanel;
    bool isShowedReward = false;
    eng::Callback<> OnX3RewardSucceeded;
    eng::Callback<bool> OnGetCountDownRewardAd;
    eng::Callback<> OnFinishReward;

    void Start() override;
    void Update() override;
    void Show() override;
    void Hide() override;
    void ShowTime();
    void RefuseReward();
    void ContinueAfterReward();
    void SetValueCash(int cash);
    // The video ask of this countdown has been made (once per countdown).
    bool RewardAsked() const { return asked_; }

private:
    void OnRewardWatched();
    bool asked_ = false;
};
