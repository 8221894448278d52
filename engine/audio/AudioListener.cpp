/*
 * Keeps the audio system's listener list in step with enabling; disabling does nothing when the
 * system does not exist.
 */
#include "engine/audio/AudioListener.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {

void AudioListener::OnEnable() { Runtime::Current().GetSubsystem<AudioSystem>().Register(*this); }

void AudioListener::OnDisable() {
    if (auto* system = Runtime::Current().FindSubsystem<AudioSystem>()) system->Unregister(*this);
}

}  // namespace eng
