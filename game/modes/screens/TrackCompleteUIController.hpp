#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// One animated element of the result screen: it fades in while sliding to its place.
struct AnimatedGroup {
    eng::Ref<eng::RectTransform> rect;
    eng::Ref<eng::CanvasGroup> group;
    float duration = 0.35f;
};

// The result screen: the cash and diamond reward, the x3 video, free diamonds, replay, next
// character (retry on the last chance), next level and home. It only presents and reports.
class TrackCompleteUIController : public BaseUIController {
public:
    eng::Ref<eng::RectTransform> cashReward, diamondReward;
    eng::Ref<eng::Text> textCashReward, textDiamondReward, textX3Reward;
    eng::Ref<eng::SceneObject> buttonX3Reward, buttonFreeGem;
    eng::Callback<> OnX3RewardSucceeded, OnNextCharacter, OnNextLevel, OnBackHome, OnReplay;
    eng::Vector2 cashRewardPosition{0.f}, diamondRewardPosition{0.f};
    eng::Ref<eng::Image> background;
    eng::Color blockerTargetColor = eng::Color::white;
    AnimatedGroup image, reward, x3;
    eng::AnimationCurve x3HighlightCurve;
    float x3HighlightDuration = 0.6f;
    AnimatedGroup home, nextCharacter, retry, nextLevel;
    float fadeInDuration = 0.35f;
    int rewardCash = 0, rewardDiamond = 0;

    // Records the reward elements' places and the background's colour.
    void Awake() override;
    void SetReward(int cash, int diamond, bool isAllreadyGetReward);
    void SetLastChance(bool flag);
    void X3RewardButtonClicked();
    void Replay();
    void NextCharacter();
    void NextLevel();
    void BackHome();
    void GetFreeGemSuccess();
    void Show() override;
    void Hide() override;
    // When each animated button starts to appear, from Show; -1 for a hidden one.
    float ButtonDelay(const AnimatedGroup& button) const;

private:
    void Appear(AnimatedGroup& g, float delay, eng::Vector2 from, std::function<void()> done = {});
    void Leave(const char* position, eng::Callback<>& action);
    eng::Tween wiggle_;
};
