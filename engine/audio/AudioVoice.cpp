#include "engine/audio/AudioVoice.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

double AudioVoice::seconds() const {
    return clip && clip->frequency > 0 ? position / clip->frequency : 0.0;
}

float AudioVoice::SpatialGain(const AudioListenerState& listener) const {
    if (!listener.present || spatialBlend <= 0) return 1.f;
    float distance = glm::length(worldPosition - listener.position);
    float nearest = std::max(minDistance, 1e-4f);
    float clamped = std::clamp(distance, nearest, std::max(nearest, maxDistance));
    float attenuation = nearest / clamped;
    float blend = std::min(spatialBlend, 1.f);
    return (1.f - blend) + blend * attenuation;
}

bool AudioVoice::Advance(double dt) {
    if (paused || dt <= 0) return true;
    if (delay > 0) {
        delay -= dt;
        if (delay > 0) return true;
        dt = -delay;
        delay = 0;
    }
    double length = clip ? clip->frames() : 0;
    if (length <= 0) return false;
    position += dt * pitch * clip->frequency;
    if (position >= length || position < 0) {
        if (!loop) return false;
        position = std::fmod(position, length);
        if (position < 0) position += length;
    }
    return true;
}

}  // namespace eng
