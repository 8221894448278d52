/*
 * Passes touch queries straight to the engine's input and event system, without looking at the
 * enabled flag.
 */
#include "game/foundation/util/TouchUtility.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/EventSystem.hpp"

bool TouchUtility::TouchedUI(int fingerId) { return eng::EventSystem::Current().IsPointerOverUI(fingerId); }

int TouchUtility::TouchCount() { return eng::Input::touchCount(); }

eng::Touch TouchUtility::GetTouch(int index) { return eng::Input::GetTouch(index); }
