#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.hpp"

namespace eng {

class AudioClip;
class AudioMixerGroup;

// Plays clips at its object's position into a mixer group.
class AudioSource : public Behaviour {
public:
    AudioClip* clip = nullptr;
    AudioMixerGroup* outputAudioMixerGroup = nullptr;  // null: straight to the output
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0 plain, 1 fully positioned
    float minDistance = 1;
    float maxDistance = 500;
    float dopplerLevel = 1;

    void OnEnable() override;
    void OnDisable() override;

    // Starts `clip` from the beginning (after `delay` seconds for PlayDelayed).
    void Play();
    void PlayDelayed(float delay);
    // Plays another clip over whatever plays, scaled by volumeScale; it ignores loop.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1);
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();

    // True while the clip or a one-shot plays or waits for its delay, and not paused.
    bool isPlaying() const;
    // Play head of the clip in seconds; 0 when it is not playing.
    float time() const;
    void SetTime(float seconds);

private:
    // Playback belongs to this source alone: a copy starts silent.
    struct Playback {
        uint64_t main = 0;
        std::vector<uint64_t> oneShots;
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
    };
    void StartPlayback(double delay);
    bool CanPlay() const;
    void SetPausedAll(bool paused);
    Playback playback_;
};

}  // namespace eng
