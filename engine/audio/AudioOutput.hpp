#pragma once

namespace eng {

class AudioSystem;

// Where the voices go. An output either moves the play heads itself as it consumes samples
// (from its own thread, through AudioSystem::WithVoices) or lets Update move them with time.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Once per frame on the main thread, before the frame's updates.
    virtual void Update(AudioSystem& system, double unscaledDeltaTime) = 0;
};

// No device: playback advances with the frame clock so playing flags and times behave.
class NullAudioOutput : public AudioOutput {
public:
    void Update(AudioSystem& system, double unscaledDeltaTime) override;
};

}  // namespace eng
