#pragma once
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/water/ContactWaterHandler.hpp"
#include "game/water/ParticleDistanceEmiiter.hpp"
#include "game/water/WaterFoamCapture.hpp"

// The water volume under the sea's surface. Cars and drowned characters that fall in get a float
// handler (one per body, however many of its colliders are inside), rivals are put back on the
// track, and a fast entry splashes.
class OceanCollison : public eng::Behaviour {
public:
    struct Contact {
        eng::Ref<eng::Rigidbody> body;
        eng::Ref<ContactWaterHandler> handler;
        int colliders = 0;  // of the body's colliders, how many are inside
    };

    eng::Ref<ParticleDistanceEmiiter> waterSplashPS;
    eng::Ref<ParticleDistanceEmiiter> waterFoamPS;
    eng::Ref<WaterFoamCapture> waterFoamCapture;
    eng::Ref<eng::AudioSource> sfx;
    eng::Ref<CarContactWaterHandler> carContactWaterPrefab;
    eng::Ref<CharacterContactWaterHandler> characterContactWaterPrefab;
    std::vector<Contact> contactWaterHandlers;
    float height = 0;

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // Every live handler leaves and goes at once.
    void OnTrackReset();
    // OnTrackReset on the gameplay reset event; subscribing again keeps one subscription.
    void SubscribeTrackReset();
    void UnsubscribeTrackReset();
    bool subscribedToReset() const { return resetToken_ != 0; }

    ContactWaterHandler* HandlerOf(const eng::Rigidbody& body) const;

private:
    Contact* Find(const eng::Rigidbody& body);
    ContactWaterHandler* EnterCar(eng::Collider& other, eng::Rigidbody& body);
    ContactWaterHandler* EnterCharacter(eng::Collider& other, eng::Rigidbody& body);
    // The body the water acts on for this collider, or null when it ignores it.
    eng::Rigidbody* HandledBody(eng::Collider& other) const;
    void Splash();
    eng::Routine SplashOff(float seconds);

    eng::EventToken resetToken_ = 0;
};
