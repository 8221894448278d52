#include "game/foundation/ui/SimpleSliderPointer.hpp"

void SimpleSliderPointer::OnDrag(eng::PointerEventData& eventData) {
    // A copy, so a handler may replace the callback while it runs.
    if (auto fn = OnDragging.Get()) fn(eventData);
}
