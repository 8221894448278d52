/*
 * Keeps the index of the shown character and reports steps and choices through callbacks. Next and
 * Prev stop at the ends, and each change redraws both buttons from currentIndex and totalCount.
 */
#include "game/modes/SCRUIController.hpp"

namespace {
void SetButtonAlpha(eng::Image* image, float alpha, bool animate, eng::Tween& tween) {
    if (!image) return;
    eng::Color to = eng::Color::white;
    to.a = alpha;
    if (animate) tween = eng::Tween::ColorTo(*image, to, 0.25f).SetTarget(*image);
    else image->color = to;
}
}  // namespace

void SCRUIController::SetIndex(int current, int total) {
    currentIndex = current;
    totalCount = total;
    UpdateNextPrevButtonState(false);
}

void SCRUIController::UpdateNextPrevButtonState(bool animate) {
    // A fade still running would keep writing the old colour over the new one.
    if (prevTween_.valid()) prevTween_.Kill();
    if (nextTween_.valid()) nextTween_.Kill();
    // With 3 characters, index 0 dims previous and index 2 dims next; with one or none both are
    // dim.
    SetButtonAlpha(buttonPrev.Get(), currentIndex <= 0 ? 0.2f : 1.f, animate, prevTween_);
    SetButtonAlpha(buttonNext.Get(), currentIndex < totalCount - 1 ? 1.f : 0.2f, animate, nextTween_);
}

void SCRUIController::Next() {
    if (currentIndex >= totalCount - 1) return;
    currentIndex += 1;
    OnSelectChange.Invoke(currentIndex);
    UpdateNextPrevButtonState(true);
}

void SCRUIController::Prev() {
    if (currentIndex <= 0) return;
    currentIndex -= 1;
    OnSelectChange.Invoke(currentIndex);
    UpdateNextPrevButtonState(true);
}

void SCRUIController::Choose() { OnChoose.Invoke(currentIndex); }

void SCRUIController::BackHome() { OnBackHome.Invoke(); }
