/*
 * Tracks which bodies are in the water and gives each one a single float handler. HandledBody
 * picks the body behind a collider. OnTriggerEnter then finds its open contact or creates one
 * through EnterCar or EnterCharacter, and OnTriggerExit closes it once the body is out above the
 * surface with no collider left inside. OnTrackReset closes them all together. Objects can vanish
 * while other code runs, so references are tested again after such calls.
 */
#include "game/water/OceanCollison.hpp"

#include <algorithm>

#include "engine/anim/HumanBodyBones.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "game/character/MuscleCollsionCallback.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace {

constexpr float kSplashSpeed = 15;    // m/s
constexpr float kSplashSeconds = 4.5f;

// The hips alone stand for a character, so an arm or a leg that touches the water first changes
// nothing.
RagdollController* RagdollOfHips(eng::Rigidbody& body) {
    auto* callback = body.GetComponent<MuscleCollsionCallback>();
    MuscleLite* muscle = callback ? callback->muscle() : nullptr;
    if (!muscle || muscle->boneType != eng::HumanBodyBones::Hips) return nullptr;
    return callback->ragdollController.Get();
}

}  // namespace

void OceanCollison::Start() { height = transform().position().y; }

void OceanCollison::OnDestroy() { UnsubscribeTrackReset(); }

void OceanCollison::SubscribeTrackReset() {
    if (resetToken_) return;
    // The callback holds a Ref and not a raw this, so a call that comes after this object is gone
    // finds null.
    eng::Ref<OceanCollison> self(this);
    resetToken_ = TrackLevelGlobalEvent::OnReset.Add([self] {
        if (auto* s = self.Get()) s->OnTrackReset();
    });
}

void OceanCollison::UnsubscribeTrackReset() {
    if (!resetToken_) return;
    TrackLevelGlobalEvent::OnReset.Remove(resetToken_);
    resetToken_ = 0;
}

OceanCollison::Contact* OceanCollison::Find(const eng::Rigidbody& body) {
    // Dropping dead contacts first means that a returned contact has a live body and handler. It
    // can also move the elements, so a pointer from an earlier call must not be kept.
    std::erase_if(contactWaterHandlers, [](const Contact& c) { return !c.body || !c.handler; });
    for (auto& c : contactWaterHandlers)
        if (c.body.Get() == &body) return &c;
    return nullptr;
}

ContactWaterHandler* OceanCollison::HandlerOf(const eng::Rigidbody& body) const {
    for (auto& c : contactWaterHandlers)
        if (c.body.Get() == &body) return c.handler.Get();
    return nullptr;
}

eng::Rigidbody* OceanCollison::HandledBody(eng::Collider& other) const {
    eng::Rigidbody* body = other.attachedRigidbody();
    if (!body) return nullptr;
    // The controller is required here, which lets OnTriggerEnter and EnterCar use it without a
    // null test.
    if (other.CompareTag("Vehicle")) return body->GetComponent<KVD_CarController>() ? body : nullptr;
    if (other.CompareTag("Muscle")) return RagdollOfHips(*body) ? body : nullptr;
    return nullptr;
}

ContactWaterHandler* OceanCollison::EnterCar(eng::Collider& other, eng::Rigidbody& body) {
    auto* car = body.GetComponent<KVD_CarController>();
    CarContactWaterHandler* prefab = carContactWaterPrefab.Get();
    if (!prefab) return nullptr;
    auto* handler = eng::Instantiate(*prefab, &transform());
    handler->sceneObject().SetActive(true);
    handler->waterHeight = height;
    handler->floatRigidbody = &body;
    handler->floatCollider = &other;
    handler->carController = car;
    // OnEnter comes last because it reads carController to find the objects to register.
    handler->OnEnter();
    return handler;
}

ContactWaterHandler* OceanCollison::EnterCharacter(eng::Collider& other, eng::Rigidbody& body) {
    RagdollController* ragdoll = RagdollOfHips(body);
    CharacterContactWaterHandler* prefab = characterContactWaterPrefab.Get();
    if (!ragdoll || !prefab) return nullptr;
    auto* handler = eng::Instantiate(*prefab, &transform());
    handler->sceneObject().SetActive(true);
    handler->waterHeight = height;
    handler->floatRigidbody = &body;
    handler->floatCollider = &other;
    // Without a TPSConfig the ragdoll still floats, but none of its renderers reach the depth
    // capture.
    if (auto* root = ragdoll->targetRoot.Get()) handler->tpsConfig = root->GetComponent<TPSConfig>();
    handler->allMuscleRigidbodies.clear();
    for (auto& m : ragdoll->muscles) handler->allMuscleRigidbodies.push_back(m.rigidbody);
    // Drowning goes through the ragdoll's own death, so the character dies once.
    ragdoll->muscleWeight = 0;
    ragdoll->Die();
    handler->OnEnter();
    return handler;
}

void OceanCollison::OnTriggerEnter(eng::Collider& other) {
    eng::Rigidbody* body = HandledBody(other);
    if (!body) return;
    if (other.CompareTag("Vehicle")) {
        auto* car = body->GetComponent<KVD_CarController>();
        // A rival is sent back before a contact is opened, so it gets neither a handler nor a
        // splash.
        if (car->isAI) {
            car->RespawnAI();
            return;
        }
    }
    eng::Ref<eng::Rigidbody> bodyRef(body);
    Contact* contact = Find(*body);
    if (!contact) {
        ContactWaterHandler* handler =
            other.CompareTag("Vehicle") ? EnterCar(other, *body) : EnterCharacter(other, *body);
        // Entering runs other code, such as the ragdoll's Die, so the body is tested again before
        // its velocity is read below.
        if (!handler || !bodyRef) return;
        contactWaterHandlers.push_back({bodyRef, eng::Ref<ContactWaterHandler>(handler), 0});
        contact = &contactWaterHandlers.back();
    }
    // Counted per collider: a car with three colliders inside has one handler and a count of 3.
    ++contact->colliders;
    if (auto* handler = contact->handler.Get()) handler->isTriggerSurface = true;
    // Tested for each collider that enters; 15 m/s is 54 km/h.
    if (glm::length(body->velocity()) > kSplashSpeed) Splash();
}

void OceanCollison::OnTriggerExit(eng::Collider& other) {
    eng::Rigidbody* body = HandledBody(other);
    if (!body) return;
    Contact* contact = Find(*body);
    if (!contact) return;
    // The count drops before the depth test. A body that sinks out through the bottom with two
    // colliders reaches 0 but keeps its contact, and on rising back in it counts 1 and 2 again on
    // the same handler.
    contact->colliders = std::max(0, contact->colliders - 1);
    ContactWaterHandler* handler = contact->handler.Get();
    // Through the bottom: the body is still in the water and keeps floating (or sinking).
    if (handler->GetDepth() > 0) {
        handler->isTriggerSurface = false;
        return;
    }
    if (contact->colliders > 0) return;
    // contact points into the list, so the handler reference is copied out before the erase.
    eng::Ref<ContactWaterHandler> gone = contact->handler;
    std::erase_if(contactWaterHandlers, [&](const Contact& c) { return c.handler == gone; });
    if (auto* h = gone.Get()) {
        h->OnExit();
        // OnExit may have destroyed the handler already, hence the second test.
        if (gone) eng::Destroy(&h->sceneObject());
    }
}

void OceanCollison::OnTrackReset() {
    std::vector<Contact> contacts;
    // The list is emptied first, so code reached from OnExit or from the destruction finds no
    // contacts and cannot disturb the loop.
    contacts.swap(contactWaterHandlers);
    for (auto& c : contacts) {
        ContactWaterHandler* h = c.handler.Get();
        if (!h) continue;
        if (c.body) h->OnExit();
        if (auto* alive = c.handler.Get()) eng::DestroyImmediate(&alive->sceneObject());
    }
}

void OceanCollison::Splash() {
    auto* source = sfx.Get();
    if (!source) return;
    source->sceneObject().SetActive(true);
    source->Play();
    StartRoutine(SplashOff(kSplashSeconds));
}

eng::Routine OceanCollison::SplashOff(float seconds) {
    co_await eng::WaitSeconds(seconds);
    // The source may be gone by the time the wait ends.
    if (auto* source = sfx.Get()) source->sceneObject().SetActive(false);
}
