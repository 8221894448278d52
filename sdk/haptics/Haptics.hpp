#pragma once
#include <string_view>

namespace sdk::haptics {

// Stand-in for the phone's haptics plugin: records pulses and logs them; a device build would drive
// the vibrator here.
class Haptics {
public:
    // One short pulse (a light tap).
    static void Pulse(std::string_view reason);
    static int pulseCount();
    static void ResetForTests();
};

}  // namespace sdk::haptics
