/*
 * Stores the vibration switch as 1 or 0; a missing entry reads as on.
 */
#include "game/foundation/config/HapticData.hpp"

#include "engine/core/Prefs.hpp"

bool HapticData::GetStatus() { return eng::Prefs::GetInt(haptic, 1) == 1; }

void HapticData::SetStatus(bool on) { eng::Prefs::SetInt(haptic, on ? 1 : 0); }
