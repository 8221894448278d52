/*
 * Swaps the image's sprite when the selection changes and ignores a repeated value.
 */
#include "game/foundation/ui/ToggleButton.hpp"

void ToggleButton::SetSelected(bool flag) {
    if (flag == isSelected) return;
    isSelected = flag;
    if (auto* img = image.Get()) img->sprite = flag ? selectedSprite : normalSprite;
}
