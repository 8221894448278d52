#pragma once
#include <string>

// The vibration switch in the preference store.
class HapticData {
public:
    static inline const std::string haptic = "Haptic";

    static bool GetStatus();
    // Not flushed here: the store is written at the next save.
    static void SetStatus(bool on);
};
