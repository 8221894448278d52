#pragma once
#include <memory>

#include <SDL.h>

#include "engine/audio/AudioOutput.hpp"

namespace eng::backend {

// The sound card: SDL's audio thread mixes the playing voices and moves their play heads.
class SdlAudioOutput : public AudioOutput {
public:
    // Null when no device opens (no sound card, no sound server): the game then keeps the null
    // output, which is not an error.
    static std::unique_ptr<SdlAudioOutput> Open(AudioSystem& system);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // The device thread moves the play heads; nothing to do per frame.
    void Update(AudioSystem&, double) override {}
    int sampleRate() const { return sampleRate_; }

private:
    SdlAudioOutput() = default;
    static void Callback(void* self, Uint8* stream, int bytes);

    AudioSystem* system_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
};

}  // namespace eng::backend
