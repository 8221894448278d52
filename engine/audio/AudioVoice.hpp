#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/math/Types.hpp"

namespace eng {

// Where the active listener hears from.
struct AudioListenerState {
    bool present = false;
    Vector3 position{0.f, 0.f, 0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 velocity{0.f, 0.f, 0.f};  // metres a second, from its motion over the last frame
};

// Speed of sound in air, metres a second.
inline constexpr float kSpeedOfSound = 343.f;

// One sound being played by a source: what an output needs to mix it.
struct AudioVoice {
    uint64_t id = 0;
    int sourceId = 0;     // instance id of the source that plays it
    std::shared_ptr<const AudioClipData> clip;
    double position = 0;  // play head, in frames of the clip
    double delay = 0;     // seconds left before it starts
    float volume = 1;     // the source's volume times volumeScale
    float volumeScale = 1;  // a one-shot's own scale
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    bool oneShot = false;
    float spatialBlend = 0;  // 0 plain, 1 fully positioned
    float minDistance = 1;
    float maxDistance = 500;
    Vector3 worldPosition{0.f, 0.f, 0.f};
    Vector3 velocity{0.f, 0.f, 0.f};  // the source's, metres a second
    float dopplerLevel = 1;
    float doppler = 1;  // pitch factor of the Doppler shift, kept up to date with the listener
    float groupGain = 1;  // linear gain of the output group and the groups above it

    bool audible() const { return !paused && delay <= 0; }
    // How fast the clip plays: its pitch times the Doppler shift.
    float rate() const { return pitch * doppler; }
    // The Doppler shift heard by `listener` from the two velocities, scaled by dopplerLevel; 1 for a plain
    // (not positioned) voice.
    float DopplerFactor(const AudioListenerState& listener) const;
    double seconds() const;
    // Distance attenuation (inverse distance between the two distances), blended by spatialBlend.
    float SpatialGain(const AudioListenerState& listener) const;
    // Everything but panning: volume, group and distance.
    float Gain(const AudioListenerState& listener) const { return volume * groupGain * SpatialGain(listener); }
    // Moves the play head on by `seconds` of real time; false once a voice that does not loop has ended.
    bool Advance(double seconds);
};

}  // namespace eng
