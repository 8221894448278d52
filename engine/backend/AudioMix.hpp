#pragma once
#include <vector>

#include "engine/audio/AudioVoice.hpp"

namespace eng::backend {

// Adds every audible voice into `out` (interleaved stereo, `frames` frames at `sampleRate`):
// gain from volume, mixer groups and distance, balance from where the listener faces, pitch by
// resampling. Moves the play heads on by what was mixed and removes the voices that ended.
void MixVoices(std::vector<AudioVoice>& voices, const AudioListenerState& listener, float* out, int frames,
               int sampleRate);

}  // namespace eng::backend
