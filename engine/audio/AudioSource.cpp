/*
 * Turns play, pause, stop and seek calls on a source into operations on voices held by the audio
 * system. The source keeps only voice ids: one for its clip, where 0 means none, and a list for
 * one-shots. A voice can end while its id is still held, so queries look the id up again and count
 * a miss as not playing.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {
namespace {
AudioSystem& System() { return Runtime::Current().GetSubsystem<AudioSystem>(); }
}  // namespace

void AudioSource::OnEnable() {
    System().Register(*this);
    // Runs on every enable, so switching a source off and on restarts its clip from the beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (auto* system = Runtime::Current().FindSubsystem<AudioSystem>()) system->Unregister(*this);
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    LogWarning("Can not play a disabled audio source: " + name());
    return false;
}

void AudioSource::StartPlayback(double delay) {
    // A refused start returns before the old voice is stopped, so whatever was playing carries on.
    if (!clip || !CanPlay()) return;
    auto& system = System();
    if (playback_.main) system.StopVoice(playback_.main);
    playback_.main = system.StartVoice(*this, *clip, 1.f, delay, false);
}

void AudioSource::Play() { StartPlayback(0); }

void AudioSource::PlayDelayed(float delay) { StartPlayback(std::max(0.f, delay)); }

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        LogWarning("PlayOneShot was called without a clip on " + name());
        return;
    }
    if (!CanPlay()) return;
    auto& system = System();
    // Drops the ids of one-shots that have ended; otherwise the list would grow with each call
    // until Stop.
    std::erase_if(playback_.oneShots, [&](uint64_t id) { return !system.FindVoice(id); });
    playback_.oneShots.push_back(system.StartVoice(*this, *oneShotClip, volumeScale, 0, true));
}

void AudioSource::Stop() {
    auto* system = Runtime::Current().FindSubsystem<AudioSystem>();
    if (system) {
        if (playback_.main) system->StopVoice(playback_.main);
        for (auto id : playback_.oneShots) system->StopVoice(id);
    }
    // Forgotten even without an audio system, so no stale id outlives a stop.
    playback_.main = 0;
    playback_.oneShots.clear();
}

void AudioSource::Pause() { SetPausedAll(true); }

void AudioSource::UnPause() { SetPausedAll(false); }

void AudioSource::SetPausedAll(bool paused) {
    auto* system = Runtime::Current().FindSubsystem<AudioSystem>();
    if (!system) return;
    if (playback_.main) system->SetPaused(playback_.main, paused);
    for (auto id : playback_.oneShots) system->SetPaused(id, paused);
}

bool AudioSource::isPlaying() const {
    auto* system = Runtime::Current().FindSubsystem<AudioSystem>();
    if (!system) return false;
    auto sounding = [&](uint64_t id) {
        // A voice still waiting for its delay is found here too and counts as playing.
        auto v = id ? system->FindVoice(id) : std::nullopt;
        return v && !v->paused;
    };
    return sounding(playback_.main) || std::any_of(playback_.oneShots.begin(), playback_.oneShots.end(), sounding);
}

float AudioSource::time() const {
    auto* system = Runtime::Current().FindSubsystem<AudioSystem>();
    if (!system || !playback_.main) return 0;
    auto v = system->FindVoice(playback_.main);
    return v ? static_cast<float>(v->seconds()) : 0.f;
}

// Needs a current clip voice: a time set before Play is lost. Negative times become 0, so -2 seeks
// to the start.
void AudioSource::SetTime(float seconds) {
    if (auto* system = Runtime::Current().FindSubsystem<AudioSystem>(); system && playback_.main)
        system->SetVoiceTime(playback_.main, std::max(0.f, seconds));
}

}  // namespace eng
