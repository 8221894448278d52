/*
 * Adds a set of voices into one interleaved stereo buffer, moves each play head on, and drops
 * voices that have ended. MixVoices calls MixOne as the erase predicate, so mixing and removal are
 * a single pass; Pan and Sample supply the balance and the source values. Voices are summed on top
 * of what the buffer already holds, and the clamp to -1..1 comes last.
 */
#include "engine/backend/AudioMix.hpp"

#include <algorithm>
#include <cmath>

namespace eng::backend {
namespace {

// -1 hard left .. 1 hard right, as the listener hears it.
float Pan(const AudioVoice& v, const AudioListenerState& listener) {
    if (!listener.present || v.spatialBlend <= 0) return 0;
    Vector3 toSource = v.worldPosition - listener.position;
    float length = glm::length(toSource);
    // A source at the listener's own position has no direction, and dividing by its length would
    // blow up.
    if (length < 1e-4f) return 0;
    Vector3 local = glm::inverse(listener.rotation) * (toSource / length);
    return std::clamp(local.x, -1.f, 1.f) * std::min(v.spatialBlend, 1.f);
}

float Sample(const AudioClipData& clip, long frame, int channel, bool loop) {
    long length = clip.frames();
    if (frame >= length) {
        if (!loop) return 0;
        frame %= length;
    }
    // A mono clip has no channel 1, so the right ear reads channel 0 again.
    int c = std::min(channel, clip.channels - 1);
    return clip.samples[size_t(frame) * clip.channels + c];
}

// Mixes one voice; false once it ended.
bool MixOne(AudioVoice& v, const AudioListenerState& listener, float* out, int frames, int rate) {
    if (v.paused) return true;
    int start = 0;
    // The delay is in seconds. At 48000 Hz, 0.01 s is 480 frames: a 512-frame buffer starts at
    // frame 480, while a 256-frame buffer stays silent and takes 256/48000 s off the delay.
    if (v.delay > 0) {
        double wait = v.delay * rate;
        if (wait >= frames) {
            v.delay -= double(frames) / rate;
            return true;
        }
        start = int(std::ceil(wait));
        v.delay = 0;
    }
    if (!v.clip || v.clip->frames() <= 0 || v.clip->channels <= 0 || v.clip->frequency <= 0) return false;
    const AudioClipData& clip = *v.clip;
    const double length = clip.frames();
    // Source frames per output frame: a 22050 Hz clip at rate 1 into 44100 Hz output steps by 0.5,
    // and Sample's neighbours are blended in between.
    const double step = double(v.rate()) * clip.frequency / rate;
    float gain = v.Gain(listener);
    float pan = Pan(v, listener);
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and pan 0 leaves both
    // at full gain.
    float left = gain * std::min(1.f, 1.f - pan);
    float right = gain * std::min(1.f, 1.f + pan);
    for (int i = start; i < frames; ++i) {
        if (v.position >= length || v.position < 0) {
            if (!v.loop) return false;
            v.position = std::fmod(v.position, length);
            if (v.position < 0) v.position += length;
        }
        long f = long(v.position);
        float t = float(v.position - double(f));
        float l = Sample(clip, f, 0, v.loop) * (1 - t) + Sample(clip, f + 1, 0, v.loop) * t;
        float r = Sample(clip, f, 1, v.loop) * (1 - t) + Sample(clip, f + 1, 1, v.loop) * t;
        out[2 * i] += l * left;
        out[2 * i + 1] += r * right;
        v.position += step;
    }
    // Checked again after the last frame, so a voice that finishes exactly at the buffer's end is
    // removed now and not one call later.
    if (v.position >= length || v.position < 0) {
        if (!v.loop) return false;
        v.position = std::fmod(v.position, length);
        if (v.position < 0) v.position += length;
    }
    return true;
}

}  // namespace

void MixVoices(std::vector<AudioVoice>& voices, const AudioListenerState& listener, float* out, int frames,
               int sampleRate) {
    if (frames <= 0 || sampleRate <= 0) return;
    std::erase_if(voices, [&](AudioVoice& v) { return !MixOne(v, listener, out, frames, sampleRate); });
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace eng::backend
