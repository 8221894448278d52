/*
 * Turns the emitter's movement into spark bursts. EmitDistance measures from previousPosition,
 * which Start, SetPosition and EmitDistance each update, so a streak covers only the latest move.
 */
#include "game/vehicle/SparkSlidingParticle.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/ParticleSystem.hpp"

void SparkSlidingParticle::Start() {
    previousPosition = transform().position();
    if (!ps) ps = GetComponent<eng::ParticleSystem>();
    hasShape_ = static_cast<bool>(ps);
}

void SparkSlidingParticle::SetPosition(eng::Vector3 position) {
    transform().SetPosition(position);
    previousPosition = position;
}

void SparkSlidingParticle::EmitDistance(eng::Vector3 position) {
    transform().SetPosition(position);
    eng::Vector3 back = previousPosition - position;
    float sqr = eng::Vec3::SqrMagnitude(back);
    if (sqr > 0.01f) {
        float distance = std::sqrt(sqr);
        transform().SetRotation(eng::Quat::LookRotation(back, eng::Vec3::up));
        if (auto* system = ps.Get()) {
            // The shape is stretched over the distance moved; the count drops fractions, so 0.33 m
            // at rate 20 emits 6.
            system->shape.length = distance;
            system->Emit(static_cast<int>(distance * rateOverDistance));
        }
    }
    previousPosition = position;
}
