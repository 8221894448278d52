/*
 * Does the arithmetic of a single voice: distance gain, Doppler pitch and play-head movement. The
 * Doppler factor is stored in the voice and reaches Advance through rate(), while distance gain is
 * worked out for the listener passed in.
 */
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
    // With distances 1 and 500, a source 4 away gives 0.25, and a blend of 0.5 softens that to
    // 0.625. Past the maximum it stays at 1/500 rather than fading out.
    float attenuation = nearest / clamped;
    float blend = std::min(spatialBlend, 1.f);
    return (1.f - blend) + blend * attenuation;
}

float AudioVoice::DopplerFactor(const AudioListenerState& listener) const {
    if (!listener.present || spatialBlend <= 0 || dopplerLevel <= 0) return 1.f;
    Vector3 toSource = worldPosition - listener.position;
    float distance = glm::length(toSource);
    if (distance < 1e-4f) return 1.f;
    Vector3 dir = toSource / distance;
    // Speeds along the line between them, the listener's towards the source and the source's away from it;
    // held well below the speed of sound so a jump (a teleport) cannot blow the pitch up.
    float limit = 0.5f * kSpeedOfSound;
    float towards = std::clamp(glm::dot(listener.velocity, dir) * dopplerLevel, -limit, limit);
    float away = std::clamp(glm::dot(velocity, dir) * dopplerLevel, -limit, limit);
    // The limits keep the divisor positive and the factor between 1/3 and 3.
    float factor = (kSpeedOfSound + towards) / (kSpeedOfSound + away);
    float blend = std::min(spatialBlend, 1.f);
    return (1.f - blend) + blend * factor;
}

bool AudioVoice::Advance(double dt) {
    if (paused || dt <= 0) return true;
    if (delay > 0) {
        delay -= dt;
        if (delay > 0) return true;
        // Time left over after the delay is played: 0.01 s of delay and a 0.03 s step leave 0.02
        // s.
        dt = -delay;
        delay = 0;
    }
    double length = clip ? clip->frames() : 0;
    if (length <= 0) return false;
    position += dt * rate() * clip->frequency;
    if (position >= length || position < 0) {
        if (!loop) return false;
        position = std::fmod(position, length);
        // fmod keeps the sign, so running backwards to -3 in a 100-frame loop wraps to 97.
        if (position < 0) position += length;
    }
    return true;
}

}  // namespace eng
