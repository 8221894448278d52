/*
 * Builds a ready-to-use audio source on a new child object of the owner. The sources gather under
 * one holder, found by name and created on first use, so the name must stay the same for later
 * calls to find it.
 */
#include "game/vehicle/KVD_CreateAudioSource.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

eng::AudioSource* KVD_CreateAudioSource::NewAudioSource(eng::SceneObject& owner, const std::string& name,
                                                        float minDistance, float maxDistance, float volume,
                                                        eng::AudioClip* clip, bool loop, bool playNow,
                                                        bool destroyAfterFinished) {
    eng::Transform& root = owner.transform();
    eng::Transform* holder = root.Find("All Audio Sources");
    if (!holder) {
        auto* h = eng::SceneObject::Create("All Audio Sources", &root);
        h->transform().SetLocalPosition(eng::Vector3(0.f));
        holder = &h->transform();
    }
    auto* object = eng::SceneObject::Create(name, holder);
    object->transform().SetPositionAndRotation(root.position(), root.rotation());
    auto* source = object->AddComponent<eng::AudioSource>();
    source->playOnAwake = false;
    source->minDistance = minDistance;
    source->maxDistance = maxDistance;
    source->volume = volume;
    source->clip = clip;
    source->loop = loop;
    source->dopplerLevel = 0.5f;
    // A range of 0 to 0 asks for a flat sound heard equally everywhere; any other range makes it
    // fully positional.
    source->spatialBlend = (minDistance == 0 && maxDistance == 0) ? 0.f : 1.f;
    if (playNow) source->Play();
    // The object is destroyed once the clip's length has passed, or with no delay without a clip,
    // so the returned pointer must not be kept in that case.
    if (destroyAfterFinished) eng::Runtime::Current().Destroy(object, clip ? clip->length() : 0.f);
    return source;
}
