/*
 * Offers nitro in one of two forms and credits it to the current user record. Show asks
 * FirstClaimOffered which buttons to display: the claim alone, or the video and skip. Handlers are
 * added in OnEnable and cleared in OnDisable, so enabling the popup again does not make one click
 * count twice.
 */
#include "game/modes/screens/PopUpGetNitroUIController.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"

namespace {
void Shown(eng::Button* b, bool shown) {
    if (b) b->sceneObject().SetActive(shown);
}
}  // namespace

void PopUpGetNitroUIController::OnEnable() {
    eng::Ref<PopUpGetNitroUIController> self(this);
    auto bind = [self](void (PopUpGetNitroUIController::*step)()) {
        // The reference is resolved at click time, so a click that finds the controller gone does
        // nothing.
        return [self, step] {
            if (auto* ui = self.Get()) (ui->*step)();
        };
    };
    if (auto* b = firstClaimBtn.Get()) b->onClick.Add(bind(&PopUpGetNitroUIController::FirstClaim));
    if (auto* b = watchAdBtn.Get()) b->onClick.Add(bind(&PopUpGetNitroUIController::WatchAd));
    if (auto* b = skipBtn.Get()) b->onClick.Add(bind(&PopUpGetNitroUIController::Skip));
}

void PopUpGetNitroUIController::OnDisable() {
    for (auto* b : {firstClaimBtn.Get(), watchAdBtn.Get(), skipBtn.Get()})
        if (b) b->onClick.Clear();
}

bool PopUpGetNitroUIController::FirstClaimOffered() {
    const UserData* r = UserData::current.get();
    return r && r->levelTrack == RemoteConfigControl::lvSuggestNitros && r->nitroCount == 0 && !r->isNitroUnlocked;
}

void PopUpGetNitroUIController::Show() {
    BaseUIController::Show();
    if (auto* t = getAmountTxt.Get()) t->text = "+" + std::to_string(getNitroConfig.getAmount);
    const bool first = FirstClaimOffered();
    Shown(firstClaimBtn.Get(), first);
    Shown(watchAdBtn.Get(), !first);
    Shown(skipBtn.Get(), !first);
}

void PopUpGetNitroUIController::FirstClaim() {
    if (auto* r = UserData::current.get()) {
        // The unlock flag ends the free offer for good: FirstClaimOffered stays false even after
        // the nitro is spent back down to 0.
        r->isNitroUnlocked = true;
        r->nitroCount += getNitroConfig.getAmount;
    }
    Hide();
}

void PopUpGetNitroUIController::WatchAd() {
    const int amount = getNitroConfig.getAmount;
    // The callback carries its own copy of the amount and looks up the record when the reward
    // arrives, so it needs nothing from the popup hidden below.
    AdsUtility::ShowRewarded("watch_ad_get_nitro", [amount] {
        if (auto* r = UserData::current.get()) {
            r->nitroCount += amount;
            eng::Log("nitro count " + std::to_string(r->nitroCount));
        }
    });
    Hide();
}

void PopUpGetNitroUIController::Skip() { Hide(); }
