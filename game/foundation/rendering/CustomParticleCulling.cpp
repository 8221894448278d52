/*
 * Plays or pauses a particle system, and shows or hides its renderers, as a bounding sphere enters
 * or leaves the camera's view. The first enable collects the renderers and makes the culling
 * group, whose callback then drives SetVisible. Later disables and enables only switch that group
 * off and on, until OnDestroy disposes of it.
 */
#include "game/foundation/rendering/CustomParticleCulling.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"

// The group, the renderer list and the taken flag keep their defaults, so the copy gathers its
// own.
CustomParticleCulling::CustomParticleCulling(const CustomParticleCulling& other)
    : eng::Behaviour(other), cullingRadius(other.cullingRadius), target(other.target) {}

void CustomParticleCulling::OnEnable() {
    if (!taken) {
        taken = true;
        if (!target) target = GetComponent<eng::ParticleSystem>();
        if (auto* ps = target.Get())
            for (auto* r : ps->sceneObject().GetComponentsInChildren<eng::ParticleSystemRenderer>(true))
                particleRenderers.emplace_back(r);
    }
    if (!cullingGroup) {
        cullingGroup = std::make_unique<eng::CullingGroup>();
        cullingGroup->targetCamera = eng::Camera::main();
        // The sphere stays where the object was when the group was made.
        cullingGroup->SetBoundingSpheres({{transform().position(), cullingRadius}});
        // The callback checks a Ref instead of holding a bare this, so an event arriving after
        // this object is gone does nothing.
        eng::Ref<CustomParticleCulling> self(this);
        cullingGroup->onStateChanged = [self](const eng::CullingGroupEvent& e) {
            if (auto* me = self.Get()) me->OnStateChanged(e);
        };
        // The callback reports changes only, so the starting state is applied by hand.
        SetVisible(cullingGroup->IsVisible(0));
    }
    cullingGroup->enabled = true;
}

void CustomParticleCulling::OnDisable() {
    if (cullingGroup) cullingGroup->enabled = false;
    // With the group off no event would bring the particles back, so they are not left paused and
    // hidden.
    SetVisible(true);
}

void CustomParticleCulling::OnDestroy() {
    if (cullingGroup) cullingGroup->Dispose();
    cullingGroup.reset();
}

void CustomParticleCulling::OnStateChanged(const eng::CullingGroupEvent& e) {
    if (e.isVisible != e.wasVisible) SetVisible(e.isVisible);
}

void CustomParticleCulling::SetVisible(bool visible) {
    if (auto* ps = target.Get()) {
        if (visible) ps->Play(true);
        else ps->Pause(true);
    }
    for (auto& ref : particleRenderers)
        if (auto* r = ref.Get()) r->SetEnabled(visible);
}
