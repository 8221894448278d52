/*
 * Counts haptic pulses in one process-wide counter and logs the reason for each, until
 * ResetForTests sets it to zero.
 */
#include "sdk/haptics/Haptics.hpp"

#include <string>

#include "engine/core/Log.hpp"

namespace sdk::haptics {
namespace {
int pulses = 0;
}

void Haptics::Pulse(std::string_view reason) {
    ++pulses;
    eng::Log("Haptics: pulse (" + std::string(reason) + ")");
}

int Haptics::pulseCount() { return pulses; }

void Haptics::ResetForTests() { pulses = 0; }

}  // namespace sdk::haptics
