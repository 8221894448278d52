/*
 * Switches a mode tile between its locked look, with a message, and its open look, with progress
 * text and bar. Lock and Unlock both hand a coming-soon tile to ShowLock, so neither call can open
 * one.
 */
#include "game/frontend/map/ModeUIFrame.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"

namespace {
void SetActive(const eng::Ref<eng::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
}  // namespace

void ModeUIFrame::ShowLock(const std::string& text) {
    locked_ = true;
    SetActive(lockObject, true);
    SetActive(lockIcon, true);
    SetActive(progressObject, false);
    if (auto* image = mainImage.Get()) image->material = grayScaleMaterial;
    if (auto* t = textLevelUnlock.Get()) t->text = text;
    // Without raycasts the locked tile takes no taps; Unlock turns them on again.
    if (auto* group = canvasGroup.Get()) group->blocksRaycasts = false;
}

void ModeUIFrame::Lock(int levelToUnlock) {
    if (isComingSoon) {
        ShowLock(comingSoonText);
        return;
    }
    std::string text = unlockConditionFormat;
    // The replaced length 3 is that of "{0}", so level 5 gives "FINISH LEVEL 5 TO UNLOCK".
    text.replace(text.find("{0}"), 3, std::to_string(levelToUnlock));
    ShowLock(text);
}

void ModeUIFrame::Unlock() {
    if (isComingSoon) {
        ShowLock(comingSoonText);
        return;
    }
    locked_ = false;
    SetActive(lockObject, false);
    SetActive(lockIcon, false);
    SetActive(progressObject, true);
    if (auto* image = mainImage.Get()) image->material = nullptr;
    if (auto* group = canvasGroup.Get()) group->blocksRaycasts = true;
}

void ModeUIFrame::SetData(int counter, int total) {
    // A counter below 1 (the developer options can store 0) counts as nothing finished.
    const int shown = std::clamp(counter - 1, 0, std::max(total, 0));
    // Counter 4 of 30 shows "3/30" and fills the bar to 0.1; counter 99 is held at "30/30".
    if (auto* t = textProgress.Get()) t->text = std::to_string(shown) + "/" + std::to_string(total);
    if (auto* image = imageProgress.Get()) image->fillAmount = total > 0 ? float(shown) / float(total) : 0.f;
}
