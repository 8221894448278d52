#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <vector>

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/AudioVoice.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Subsystem.hpp"

namespace eng {

class AudioSource;
class AudioListener;

// The audio module: the voices of every playing source, the active listener and the output.
// Sources and listeners talk to it on the main thread; an output may read and advance the
// voices from its own thread under the same lock.
class AudioSystem : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    void Run(FramePhase phase) override;

    // Null puts the null output back.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }

    // --- read side, any thread ---
    // Copies of the voices that sound now (started and not paused).
    std::vector<AudioVoice> PlayingVoices() const;
    AudioListenerState listener() const;
    // Runs f(voices, listener) under the lock; an output advances play heads here and erases
    // the voices that ended.
    template <class F>
    void WithVoices(F&& f) {
        std::lock_guard lock(mutex_);
        f(voices_, static_cast<const AudioListenerState&>(listener_));
    }
    // Moves every voice on by `seconds` and drops the ones that ended.
    void Advance(double seconds);

    // --- source side, main thread ---
    uint64_t StartVoice(const AudioSource& source, const AudioClip& clip, float volumeScale, double delay,
                        bool oneShot);
    void StopVoice(uint64_t id);
    void SetPaused(uint64_t id, bool paused);
    std::optional<AudioVoice> FindVoice(uint64_t id) const;
    void SetVoiceTime(uint64_t id, double seconds);

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);

private:
    // Brings the voices up to date with their sources' settings and poses.
    void Sync();
    AudioVoice* FindLocked(uint64_t id);

    mutable std::mutex mutex_;
    std::vector<AudioVoice> voices_;
    AudioListenerState listener_;
    uint64_t nextId_ = 1;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    // Positions at the last sync, for the velocities of the Doppler shift (main thread only).
    std::unordered_map<int, Vector3> lastSourcePositions_;
    int lastListenerId_ = 0;
    Vector3 lastListenerPosition_{0.f};
    std::unique_ptr<AudioOutput> output_;  // last: it dies first, before the voices it reads
};

}  // namespace eng
