/*
 * Opens the default playback device through SDL and fills its buffers from the voices of an
 * AudioSystem. Open stores the system pointer and the device's rate before it unpauses the device,
 * because from then on Callback reads both on SDL's audio thread. The AudioSystem must outlive
 * this object, whose destructor stops the callbacks by closing the device.
 */
#include "engine/backend/SdlAudioOutput.hpp"

#include <cstring>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/backend/AudioMix.hpp"
#include "engine/core/Log.hpp"

namespace eng::backend {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(AudioSystem& system) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("No audio device (") + SDL_GetError() + "): sound is off");
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->system_ = &system;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms: short enough for effects, long enough not to starve
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        Log(std::string("No audio device (") + SDL_GetError() + "): sound is off");
        // Balances the init above; the destructor returns early while device_ is 0 and would not
        // do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The rate may differ from the 48000 asked for; format and channels may not, so Callback can
    // count on stereo floats.
    out->sampleRate_ = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log(std::string("Audio out: ") + (driver ? driver : "?") + ", " + std::to_string(have.freq) + " Hz");
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    std::memset(stream, 0, size_t(bytes));
    // A stereo float frame is 8 bytes, so 8192 bytes hold 1024 frames.
    int frames = bytes / int(2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    self->system_->WithVoices([&](std::vector<AudioVoice>& voices, const AudioListenerState& listener) {
        MixVoices(voices, listener, out, frames, self->sampleRate_);
    });
}

}  // namespace eng::backend
