/*
 * Owns the playing voices and carries data from sources and the listener to the output. In the
 * Input phase the output gets the elapsed real time, and in PreRender Sync copies settings, poses
 * and velocities into the voices. Voices, the listener state and the id counter are shared with
 * output threads under mutex_, while the registration lists and last positions are used without it
 * and belong to the main thread. A voice leaves when it ends, is stopped, or its source is no
 * longer registered.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"

namespace eng {

void NullAudioOutput::Update(AudioSystem& system, double unscaledDeltaTime) { system.Advance(unscaledDeltaTime); }

AudioSystem::AudioSystem() : output_(std::make_unique<NullAudioOutput>()) {}

AudioSystem::~AudioSystem() {
    // Stop the output (and any thread of it) before the voices go.
    output_.reset();
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    // Null is replaced by a NullAudioOutput, so Run can use output_ unchecked. The old output is
    // destroyed without mutex_ held, so a destructor that joins a thread waiting in WithVoices can
    // finish.
    auto old = std::exchange(output_, output ? std::move(output) : std::make_unique<NullAudioOutput>());
    old.reset();
}

void AudioSystem::Run(FramePhase phase) {
    // Play heads move at the start of the frame by the real time since the last one; settings
    // and poses are taken once the frame's updates have moved things.
    if (phase == FramePhase::Input) output_->Update(*this, Runtime::Current().unscaledDeltaTime());
    else if (phase == FramePhase::PreRender) Sync();
}

std::vector<AudioVoice> AudioSystem::PlayingVoices() const {
    std::lock_guard lock(mutex_);
    std::vector<AudioVoice> out;
    for (auto& v : voices_)
        if (v.audible()) out.push_back(v);
    return out;
}

AudioListenerState AudioSystem::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void AudioSystem::Advance(double seconds) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [seconds](AudioVoice& v) { return !v.Advance(seconds); });
}

namespace {
void CopySettings(const AudioSource& source, AudioVoice& v) {
    v.volume = source.volume * v.volumeScale;
    v.pitch = source.pitch;
    // A one-shot keeps loop at false, so it ends even when its source loops.
    if (!v.oneShot) v.loop = source.loop;
    v.spatialBlend = source.spatialBlend;
    v.minDistance = source.minDistance;
    v.maxDistance = source.maxDistance;
    v.worldPosition = source.transform().position();
    v.dopplerLevel = source.dopplerLevel;
    auto* group = source.outputAudioMixerGroup;
    // EffectiveGain locks the mixer, and Sync gets here already holding mutex_. The order is
    // therefore audio system first, then mixer; taking them the other way round elsewhere could
    // deadlock.
    v.groupGain = group ? group->audioMixer().EffectiveGain(group) : 1.f;
}
}  // namespace

uint64_t AudioSystem::StartVoice(const AudioSource& source, const AudioClip& clip, float volumeScale, double delay,
                                 bool oneShot) {
    AudioVoice v;
    v.sourceId = source.GetInstanceID();
    v.clip = clip.data();
    v.delay = delay;
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    // Settings are filled in now so the voice is right before the next Sync. It is still local, so
    // no lock is needed yet; its Doppler factor stays 1 until that Sync.
    CopySettings(source, v);
    std::lock_guard lock(mutex_);
    // Ids start at 1 and only count up, which leaves 0 free to mean no voice and keeps a stale id
    // from matching a newer one.
    v.id = nextId_++;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// The caller must hold mutex_, and the pointer is good only until the lock is released or voices_
// changes.
AudioVoice* AudioSystem::FindLocked(uint64_t id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioSystem::StopVoice(uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const AudioVoice& v) { return v.id == id; });
}

void AudioSystem::SetPaused(uint64_t id, bool paused) {
    std::lock_guard lock(mutex_);
    if (auto* v = FindLocked(id)) v->paused = paused;
}

// Returns a copy, so the caller can read it after the lock is gone while an output thread moves
// the original.
std::optional<AudioVoice> AudioSystem::FindVoice(uint64_t id) const {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == id) return v;
    return std::nullopt;
}

void AudioSystem::SetVoiceTime(uint64_t id, double seconds) {
    std::lock_guard lock(mutex_);
    if (auto* v = FindLocked(id); v && v->clip) {
        double length = v->clip->frames();
        // Stops at the last frame, because a position equal to the length would count as ended.
        // Seeking to 2 s in a 44100-frame clip at 44100 Hz gives 88200, held to 44099; an empty
        // clip gives 0.
        v->position = std::clamp(seconds * v->clip->frequency, 0.0, std::max(0.0, length - 1));
    }
}

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}
// Drops the item and any entry whose target is gone.
template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
}
}  // namespace

void AudioSystem::Register(AudioSource& source) { AddOnce(sources_, source); }
void AudioSystem::Unregister(AudioSource& source) { RemoveFrom(sources_, source); }
void AudioSystem::Register(AudioListener& listener) { AddOnce(listeners_, listener); }
void AudioSystem::Unregister(AudioListener& listener) { RemoveFrom(listeners_, listener); }

void AudioSystem::Sync() {
    // Dead references go first because the loops below dereference the entries unchecked.
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    // Velocities come from the motion since the last frame; something seen for the first time stands still.
    double dt = Runtime::Current().deltaTime();
    auto velocityOf = [dt](Vector3 now, Vector3 before) {
        // A zero frame time gives zero velocity instead of a division by zero. Moving 0.5 m in
        // 0.02 s gives 25 m/s.
        return dt > 0 ? (now - before) / float(dt) : Vector3(0.f);
    };
    AudioListenerState state;
    for (auto& l : listeners_) {
        if (!l->isActiveAndEnabled()) continue;
        state.present = true;
        state.position = l->transform().position();
        state.rotation = l->transform().rotation();
        int id = l->GetInstanceID();
        // A change of listener is not motion: the distance between two listeners would otherwise
        // read as a huge speed for one frame.
        if (id == lastListenerId_) state.velocity = velocityOf(state.position, lastListenerPosition_);
        lastListenerId_ = id;
        lastListenerPosition_ = state.position;
        break;
    }
    // Forgetting the id makes a listener that comes back start at rest.
    if (!state.present) lastListenerId_ = 0;
    std::unordered_map<int, const AudioSource*> byId;
    std::unordered_map<int, Vector3> velocities, positions;
    for (auto& s : sources_) {
        int id = s->GetInstanceID();
        byId[id] = s.Get();
        Vector3 p = s->transform().position();
        auto last = lastSourcePositions_.find(id);
        velocities[id] = last != lastSourcePositions_.end() ? velocityOf(p, last->second) : Vector3(0.f);
        positions[id] = p;
    }
    // Replacing the whole map drops sources that have gone, so one that registers again later also
    // starts at rest.
    lastSourcePositions_ = std::move(positions);
    // Poses are gathered before locking, which shortens the time an output thread can be kept
    // waiting.
    std::lock_guard lock(mutex_);
    listener_ = state;
    // A voice whose source is gone has nobody left to stop it.
    std::erase_if(voices_, [&](const AudioVoice& v) { return !byId.count(v.sourceId); });
    for (auto& v : voices_) {
        // The lookup cannot miss, since voices without a registered source were erased just above.
        CopySettings(*byId[v.sourceId], v);
        v.velocity = velocities[v.sourceId];
        // Comes last because it reads the position, blend, level and velocity set by the lines
        // before it.
        v.doppler = v.DopplerFactor(state);
    }
}

}  // namespace eng
