/*
 * Runs a short countdown that ends by asking for a rewarded video which triples the reward. Show
 * resets the panel and ShowTime restarts the clock; Update counts down and then asks once. A
 * watched video swaps the panel to its continue form, while refusing leaves through RefuseReward.
 * Both exits hide the panel before telling listeners and analytics.
 */
#include "game/modes/screens/WaitingRewardController.hpp"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tween.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"

namespace {
void Shown(eng::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
// Rounds to the nearest whole second and never shows a negative: 2.6 reads "3", 2.4 reads "2", and
// -0.1 reads "0".
std::string Seconds(float t) { return std::to_string(static_cast<int>(std::lround(std::max(t, 0.f)))); }
}  // namespace

void WaitingRewardController::Start() {
    currentTime = totalTime;
    if (auto* t = countdownText.Get()) t->text = Seconds(currentTime);
    Show();
}

void WaitingRewardController::Show() {
    BaseUIController::Show();
    isShowedReward = false;
    if (auto* t = displayText.Get()) {
        t->text = "WATCH VIDEO TO TRIPLE YOUR REWARD";
        t->color = eng::Color(1, 0.92156863f, 0.015686275f, 1);
    }
    Shown(continueButton.Get(), false);
    Shown(noThankButton.Get(), true);
    Shown(rewardPanel.Get(), false);
    ShowTime();
}

void WaitingRewardController::ShowTime() {
    // Each showing counts from 3 seconds, whatever totalTime held before, and clearing asked_
    // allows that showing its own request.
    totalTime = currentTime = 3;
    asked_ = false;
    auto* rect = countdownTextRectTransform.Get();
    if (!rect) return;
    eng::Transform& t = rect->transform();
    t.SetLocalScale(eng::Vector3(0, 0, 1));
    eng::Sequence s = eng::Sequence::Create();
    // One loop grows the number from nothing to full size and shrinks it back, taking twice
    // animationDuration.
    s.Append(eng::Tween::Scale(t, 1.f, animationDuration).SetEase(eng::Ease::OutBack));
    s.Append(eng::Tween::Scale(t, 0.f, animationDuration).SetEase(eng::Ease::OutBack));
    s.SetLoops(loopCount).SetTarget(t);
}

void WaitingRewardController::Update() {
    if (currentTime > 0) {
        currentTime -= static_cast<float>(eng::Time::deltaTime());
        if (auto* t = countdownText.Get()) t->text = Seconds(currentTime);
        // The frame that uses up the time still returns here, so the video is requested on the
        // next one.
        return;
    }
    if (auto* t = countdownText.Get()) t->text = "0";
    // One ask per countdown: a refused or failed video leaves "no thanks" to the player.
    if (isShowedReward || asked_) return;
    // Set before the request, because Update keeps running each frame while the answer is pending.
    asked_ = true;
    eng::Ref<WaitingRewardController> self(this);
    AdsUtility::ShowRewarded("countdown_x3_complete_reward", [self] {
        if (auto* ui = self.Get()) ui->OnRewardWatched();
    });
}

void WaitingRewardController::OnRewardWatched() {
    if (auto* t = displayText.Get()) {
        t->text = "YOUR REWARD HAS BEEN TRIPLED!";
        t->color = eng::Color(0, 1, 0, 1);
    }
    Shown(continueButton.Get(), true);
    Shown(noThankButton.Get(), false);
    Shown(rewardPanel.Get(), true);
    OnX3RewardSucceeded.Invoke();
    isShowedReward = true;
}

void WaitingRewardController::RefuseReward() {
    Hide();
    OnGetCountDownRewardAd.Invoke(false);
    AppEventTracker::PushEvent_EntryClick("refuse_reward", TrackGamePlay::gameMode);
}

void WaitingRewardController::ContinueAfterReward() {
    Hide();
    OnFinishReward.Invoke();
    AppEventTracker::PushEvent_EntryClick("finish_countdown_reward", TrackGamePlay::gameMode);
}

// Fills both texts from the untripled amount: 50 gives "50" and "150".
void WaitingRewardController::SetValueCash(int cash) {
    if (auto* t = valueCash.Get()) t->text = std::to_string(cash);
    if (auto* t = valueCashAfterReward.Get()) t->text = std::to_string(cash * 3);
}

void WaitingRewardController::Hide() {
    BaseUIController::Hide();
    // Finds the pulse by the transform that ShowTime set as its target, so the two must stay the
    // same.
    if (auto* rect = countdownTextRectTransform.Get()) eng::Tween::Kill(rect->transform());
}
