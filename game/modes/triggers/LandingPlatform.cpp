/*
 * Computes a view point from the touchdown and the body's current heading, and starts or stops the
 * particle effects.
 */
#include "game/modes/triggers/LandingPlatform.hpp"

#include "engine/core/Transform.hpp"
#include "engine/math/Vector.hpp"
#include "game/modes/triggers/CarVolumeWin.hpp"

eng::Vector3 LandingPlatform::GetCameraViewPosition() const {
    const eng::Vector3 P = transform().position();
    const auto* win = carVolumeWin.Get();
    const eng::Vector3 c = win ? win->contactPosition : P;
    eng::Vector3 h(0.f);
    if (const auto* body = contactRigidbody.Get()) {
        eng::Vector3 v = body->velocity();
        v.y = 0;
        h = eng::Vec3::Normalized(v);  // zero when too short
    }
    // For a heading of +z the side is -x, and it flips when it points toward the platform. A body
    // without horizontal speed has zero h and s, leaving the candidate at the touchdown itself.
    eng::Vector3 s = eng::Vec3::Cross(h, eng::Vector3(0, 1, 0));
    if (eng::Vec3::Dot(P - c, s) > 0) s = -s;
    const eng::Vector3 candidate = c + 6.f * h + 6.f * s;
    // The distance is measured at the touchdown's height; only the returned point is raised.
    if (eng::Vec3::Distance(candidate, P) <= 28) return {candidate.x, P.y + 4, candidate.z};
    const eng::Vector3 d = eng::Vec3::Normalized(P - c);
    return {c.x + 6 * d.x, P.y + 4, c.z + 6 * d.z};
}

void LandingPlatform::PlayVFX() {
    for (auto& fx : particleFXs)
        if (auto* p = fx.Get()) p->Play();
}

void LandingPlatform::StopVFX() {
    for (auto& fx : particleFXs)
        if (auto* p = fx.Get()) p->Stop();
}
