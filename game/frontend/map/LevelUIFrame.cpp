/*
 * Switches a level tile between open, locked and offered for a video, and fills in its title and
 * rewards. The map calls SetLock, then SetUnlockable, while laying out a strip. A finished video
 * runs the same pair, raises the mode's counter in the user record and passes the offer to the
 * next tile.
 */
#include "game/frontend/map/LevelUIFrame.hpp"

#include <algorithm>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/services/ads/AdsUtility.hpp"

void LevelUIFrame::SetLock(bool flag) {
    // lockSet_ lets the first call through even when flag is false, the default of locked;
    // otherwise an open tile would not get its objects and button set.
    if (lockSet_ && flag == locked) return;
    lockSet_ = true;
    locked = flag;
    if (auto* i = image.Get()) i->material = flag ? grayScaleMaterial : nullptr;
    if (auto* o = lockObject.Get()) o->SetActive(flag);
    if (auto* o = rewardObject.Get()) o->SetActive(!flag);
    if (auto* b = button.Get()) b->interactable = !flag;
}

void LevelUIFrame::SetUnlockable(bool flag) {
    if (auto* o = adsObject.Get()) o->SetActive(flag);
    // SetLock writes rewardObject too, so the later of the two calls decides.
    if (auto* o = rewardObject.Get()) o->SetActive(!flag);
}

bool LevelUIFrame::IsUnlockable() const {
    auto* o = adsObject.Get();
    return o && o->activeSelf();
}

void LevelUIFrame::SetData(const std::string& title, int cash, int diamond) {
    if (auto* t = textTitle.Get()) t->text = title;
    auto* c = textCash.Get();
    auto* d = textDiamond.Get();
    if (c) c->text = std::to_string(cash);
    if (d) d->text = std::to_string(diamond);
    auto place = [](eng::Text* text, bool shown, float x) {
        if (!text) return;
        text->sceneObject().SetActive(shown);
        if (auto* rt = text->sceneObject().GetComponent<eng::RectTransform>(); rt && shown) rt->SetAnchoredPosition({x, -65.1f});
    };
    // A lone reward sits at x = -25. With both at zero neither text is moved or hidden.
    if (cash > 0 && diamond > 0) {
        place(c, true, -137.6f);
        place(d, true, 73.1f);
    } else if (cash > 0) {
        place(c, true, -25);
        place(d, false, 0);
    } else if (diamond > 0) {
        place(d, true, -25);
        place(c, false, 0);
    }
}

void LevelUIFrame::UnlockByReward(const char* placement, int UserData::*counter) {
    eng::Ref<LevelUIFrame> self(this);
    AdsUtility::ShowRewarded(placement, [self, counter] {
        LevelUIFrame* me = self.Get();
        if (!me || !UserData::current) return;
        int* target = &(UserData::current.get()->*counter);
        // One video opens this tile and offers the next, however often the marker is pressed.
        *target = std::max(*target, me->index + 1);
        me->SetLock(false);
        me->SetUnlockable(false);
        // With counter 3 the offered tile has index 3: the counter becomes 4 and the tile at index
        // 4 takes the offer. If the counter was already higher, the indices differ and no offer is
        // made.
        if (LevelUIFrame* n = me->next.Get(); n && n->index == *target) n->SetUnlockable(true);
    });
}

void LevelUIFrame::UnlockByRewardAds() { UnlockByReward("unlock_track", &UserData::levelTrack); }
void LevelUIFrame::UnlockByRewardAdsRampMode() { UnlockByReward("unlock_track_gt", &UserData::levelRamp); }
void LevelUIFrame::UnlockByRewardAdsFreeMode() { UnlockByReward("unlock_arena", &UserData::levelFree); }
