/*
 * A click sends the opposite of the current state to SetStatus, which updates the visuals and the
 * haptic setting together.
 */
#include "game/foundation/ui/SimpleSwitch.hpp"

#include "game/foundation/config/HapticData.hpp"

void SimpleSwitch::Awake() {
    auto* button = onClickChangeButton.Get();
    if (!button) return;
    eng::Ref<SimpleSwitch> self(this);
    button->onClick.Add([self] {
        if (auto* s = self.Get()) s->SetStatus(!s->currentStatus);
    });
}

// An unchanged state is applied too, so a first call with false still sets the objects and icon.
void SimpleSwitch::SetStatus(bool flag) {
    currentStatus = flag;
    if (auto* o = onSwitch.Get()) o->SetActive(flag);
    if (auto* o = offSwitch.Get()) o->SetActive(!flag);
    if (auto* img = icon.Get()) img->sprite = flag ? onIcon : offIcon;
    HapticData::SetStatus(flag);
}
