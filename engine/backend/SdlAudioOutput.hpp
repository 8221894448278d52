#pragma once
#include <functional>
#include <memory>

#include <SDL.h>

namespace eng::backend {

// The sound card: SDL pulls interleaved stereo float frames from `fill` on its own audio thread.
class SdlAudioOutput {
public:
    // fill(out, frames, sampleRate) writes frames × 2 samples; it runs on SDL's audio thread.
    using Fill = std::function<void(float* out, int frames, int sampleRate)>;

    // Null when no device opens (no sound card, no server): the game then runs on the null
    // output, which is not an error.
    static std::unique_ptr<SdlAudioOutput> Open(Fill fill);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int sampleRate() const { return sampleRate_; }
    const char* driver() const;

private:
    SdlAudioOutput() = default;
    static void Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
    Fill fill_;
};

}  // namespace eng::backend
