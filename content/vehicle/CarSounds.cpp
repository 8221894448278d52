/*
 * Clips are computed sample by sample from sine waves and noise, then registered as mono audio
 * under fixed names. Render turns a function of time into clamped samples, and Register either
 * stores them or hands back the clip that already has the name. Several sample functions keep
 * filter and noise state between calls, so the samples must be made once each and in time order.
 * The last step fills the empty clip slots of the vehicle settings.
 */
#include "content/vehicle/CarSounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Runtime.hpp"
#include "game/vehicle/KVD_Settings.hpp"

namespace content {
namespace {

// Samples per second of each clip. Tones must stay below half of this, 11025 Hz, or they fold back
// as wrong pitches; the highest one written here is 4200 Hz.
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A small deterministic noise source, so every run makes the same clips.
struct Noise {
    // Must never be zero: shifts and xors keep zero at zero, and Next would then return -1 for
    // ever.
    uint32_t state = 0x12345678u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range -1 up to just under 1: a state of 2147483648 gives 0.
        return double(state) / 2147483648.0 - 1.0;
    }
};

// A name that is already taken wins over the new samples, so a second install returns the clips of
// the first. Returns null when the clip can't be created.
eng::AudioClip* Register(const std::string& name, const std::vector<float>& pcm) {
    auto& resources = eng::Runtime::Current().resources();
    if (auto* existing = eng::Resources::Load<eng::AudioClip>(name)) return existing;
    auto clip = eng::AudioClip::Create(name, int(pcm.size()), 1, kRate);
    if (!clip) return nullptr;
    clip->SetData(pcm, 0);
    return static_cast<eng::AudioClip*>(resources.Add(name, std::move(clip)));
}

template <class F>
std::vector<float> Render(double seconds, F sample) {
    // The count is cut to a whole number: 0.15 s gives 3307 samples, not 3307.5.
    std::vector<float> pcm(size_t(seconds * kRate));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = float(std::clamp(sample(double(i) / kRate), -1.0, 1.0));
    return pcm;
}

// The engine: firing pulses at `base` Hz. `load` brings in the upper harmonics (the engine under
// throttle sounds harsher); the source's pitch then follows the revs. Whole cycles, so it loops.
std::vector<float> EngineLoop(double base, double load, double level) {
    const double seconds = 1.0;  // base is whole Hz: whole cycles in one second
    return Render(seconds, [&](double t) {
        double s = 0;
        for (int h = 1; h <= 8; ++h) {
            // The first two harmonics keep their 1/h weight and the others are scaled by load: at
            // load 0.3 the third weighs 0.1 instead of 0.33.
            double weight = 1.0 / h * (h <= 2 ? 1.0 : load);
            s += weight * std::sin(kTau * base * h * t + h * 0.7);
        }
        // This runs at half of base, so base must also be even for the loop to close: 60 gives 30
        // beats a second, while 61 would end half a beat out of step.
        double firing = 0.5 + 0.5 * std::sin(kTau * base * 0.5 * t);  // the cylinders' beat
        return level * s * (0.7 + 0.3 * firing) * 0.45;
    });
}

std::vector<float> Crash(uint32_t seed, double seconds) {
    Noise n{seed};
    double low = 0;
    return Render(seconds, [&](double t) {
        double env = std::exp(-t * 7);
        low += (n.Next() - low) * 0.08;  // a thump under the metal
        // Multiplying the two sines yields their difference and sum, 960 and 1580 Hz, which are
        // not harmonics of one note and so ring like metal.
        double metal = std::sin(kTau * 310 * t) * std::sin(kTau * 1270 * t) * std::exp(-t * 12);
        return env * (0.9 * low * 3 + 0.35 * n.Next() * std::exp(-t * 18) + 0.4 * metal);
    });
}

}  // namespace

void InstallCarSounds() {
    Noise wind{0xBADC0DEu};
    double windLow = 0, windBand = 0;
    auto* windClip = Register("sfx_wind", Render(2.0, [&](double t) {
        windLow += (wind.Next() - windLow) * 0.05;
        // A slower follower of windLow. Taking half of it away below thins the deepest rumble and
        // leaves the faster hiss nearly whole.
        windBand += (windLow - windBand) * 0.3;
        double gust = 0.75 + 0.25 * std::sin(kTau * 0.5 * t);  // two gusts over the loop
        return 2.2 * (windLow - windBand * 0.5) * gust;
    }));
    auto* brakeClip = Register("sfx_brake", Render(1.0, [](double t) {
        double wobble = std::sin(kTau * 6 * t);
        // The wobble moves the phase, which swings the pitch about 50 Hz either side of 2100, six
        // times a second. All rates are whole numbers, so the one-second clip loops without a
        // jump.
        return 0.3 * std::sin(kTau * (2100 * t + wobble / 6 * 8)) + 0.1 * std::sin(kTau * 4200 * t);
    }));
    auto* reverseClip = Register("sfx_reverse", Render(1.0, [](double t) {
        // The beep lasts 0.4 s, exactly 400 cycles, so it stops at a zero crossing without a
        // click; the 0.6 s of silence sets the pause when looped.
        return std::fmod(t, 1.0) < 0.4 ? 0.25 * std::sin(kTau * 1000 * t) : 0.0;
    }));
    Noise hiss{0xC0FFEEu};
    auto* turboClip = Register("sfx_turbo", Render(1.0, [&](double t) {
        return 0.25 * hiss.Next() + 0.15 * std::sin(kTau * 3000 * t) * (0.8 + 0.2 * std::sin(kTau * 4 * t));
    }));
    Noise pop{0x5EEDu};
    auto* popClip = Register("sfx_exhaust_pop", Render(0.25, [&](double t) {
        double env = std::exp(-t * 30);
        return env * (0.7 * pop.Next() + 0.6 * std::sin(kTau * 90 * t));
    }));
    Noise boom{0xB0011u};
    double boomLow = 0;
    Register("sfx_explosion", Render(2.5, [&](double t) {
        boomLow += (boom.Next() - boomLow) * 0.03;
        // A 10 ms rise avoids a click at the start. Both branches give 1 at t = 0.01, so the decay
        // joins on smoothly.
        double env = t < 0.01 ? t / 0.01 : std::exp(-(t - 0.01) * 1.8);
        return env * (4.0 * boomLow + 0.25 * boom.Next() * std::exp(-t * 6) + 0.5 * std::sin(kTau * 45 * t) * std::exp(-t * 3));
    }));
    auto* crash1 = Register("sfx_crash_1", Crash(0xA11CEu, 0.8));
    auto* crash2 = Register("sfx_crash_2", Crash(0xF00Du, 1.0));
    Noise clunk{0x6EA7u};
    auto* shift = Register("sfx_gear_shift", Render(0.15, [&](double t) {
        return std::exp(-t * 40) * (0.6 * clunk.Next() + 0.4 * std::sin(kTau * 220 * t));
    }));
    Register("sfx_engine_on", EngineLoop(60, 0.9, 1.0));
    Register("sfx_engine_off", EngineLoop(60, 0.3, 0.8));
    Register("sfx_engine_idle", EngineLoop(30, 0.4, 0.9));
    Register("sfx_engine_start", Render(1.0, [](double t) {
        double crank = 0.5 + 0.5 * std::sin(kTau * 8 * t);
        // The phase is f times t, so the pitch heard climbs faster than f: at the end f is 49, but
        // the phase advances at 109 Hz.
        double f = t < 0.6 ? 25 : 25 + (t - 0.6) * 60;
        return (t < 0.6 ? crank : 1.0) * 0.4 * std::sin(kTau * f * t) * std::sin(kTau * 3 * f * t + 1);
    }));

    // Only empty slots are filled, so clips assigned earlier stay. The engine and explosion clips
    // get no slot here and are reached by their registered names.
    KVD_Settings& s = KVD_Settings::Instance();
    if (!s.windClip) s.windClip = windClip;
    if (!s.brakeClip) s.brakeClip = brakeClip;
    if (!s.reversingClip) s.reversingClip = reverseClip;
    if (!s.turboClip) s.turboClip = turboClip;
    if (s.crashClips.empty()) s.crashClips = {crash1, crash2};
    if (s.gearShiftingClips.empty()) s.gearShiftingClips = {shift};
    if (s.exhaustFlameClips.empty()) s.exhaustFlameClips = {popClip};
}

}  // namespace content
