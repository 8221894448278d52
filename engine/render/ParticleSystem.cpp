/*
 * Simulates particles on the CPU. Play arms the clock, Advance moves and ages live particles
 * before working out how many to add, and EmitOne builds each new one from the shape and main
 * settings. Positions stay in simulation space, and simulationToWorld supplies the matrix that the
 * renderer's bounds need. A stopped system emits nothing from Advance but still ages the particles
 * it has left, while a paused one is frozen.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Matrix.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng {

// The generator is unseeded too, so a copy with a fixed randomSeed replays the sequence from its
// start.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), ParticleSystemSettings(other) {}

template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    std::vector<Ref<ParticleSystem>> all;
    for (auto* p : sceneObject().GetComponentsInChildren<ParticleSystem>(true)) all.emplace_back(p);
    // Each reference is resolved just before its call, and those that no longer resolve are
    // skipped.
    for (auto& r : all)
        if (auto* p = r.Get()) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // Only a stopped system starts over; a paused one resumes with its clock, delay and burst
        // position intact. Forgetting the last position keeps movement made while stopped from
        // counting as emission distance.
        if (p.state_ == State::Stopped) {
            p.time_ = 0.f;
            p.delayLeft_ = p.main.startDelay.Evaluate(p.Random01());
            p.emitCarry_ = 0.f;
            p.nextBurst_ = 0;
            p.hasLastPosition_ = false;
        }
        p.state_ = State::Playing;
        p.emitting_ = true;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // A stopped system must stay stopped, because Play would skip the reset if it were marked
        // paused.
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.state_ = State::Stopped;
        p.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

float ParticleSystem::Random01() {
    // Seeding waits for the first draw, so a randomSeed set after construction still counts, but
    // one changed later has no effect. Without a seed, systems take 12345, 20264 and so on. For a
    // fixed seed the order of draws matters: adding one shifts the values later particles get.
    if (!seeded_) {
        static std::atomic<uint32_t> nextSeed{12345};
        rng_.seed(randomSeed != 0 ? randomSeed : nextSeed.fetch_add(7919));
        seeded_ = true;
    }
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng_);
}

Matrix4x4 ParticleSystem::simulationToWorld() const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) return Matrix4x4(1.f);
    return transform().localToWorldMatrix();
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped silently; a negative limit acts as zero.
    if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
    Particle p;
    Vector3 pos{0.f}, dir{0.f, 0.f, 1.f};
    if (shape.enabled) {
        float a = Random01() * shape.arc * Mathf::Deg2Rad;
        // With radius 2, thickness 0.5 and a draw of 0.5, r is 2 * (1 - 0.25) = 1.5.
        float r = shape.radius * (1.f - shape.radiusThickness * Random01());
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // An even spread of z covers the sphere's surface evenly; an even spread of polar
                // angle would crowd the poles.
                float z = Random01() * 2.f - 1.f;
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) z = std::abs(z);
                float s = std::sqrt(std::max(0.f, 1.f - z * z));
                dir = Vector3(s * std::cos(a), s * std::sin(a), z);
                pos = dir * r;
                break;
            }
            case ParticleSystemShapeType::Cone:
            case ParticleSystemShapeType::ConeVolume: {
                Vector3 base(std::cos(a) * r, std::sin(a) * r, 0.f);
                float spread = std::tan(std::clamp(shape.angle, 0.f, 89.f) * Mathf::Deg2Rad);
                // Particles leave straight ahead at the centre and at the full angle on the rim.
                // The clamp to 89 degrees keeps the tangent finite.
                float rel = shape.radius > 0 ? r / shape.radius : 0.f;
                dir = glm::normalize(Vector3(std::cos(a) * spread * rel, std::sin(a) * spread * rel, 1.f));
                pos = base;
                if (shape.shapeType == ParticleSystemShapeType::ConeVolume) pos += dir * (Random01() * shape.length);
                break;
            }
            case ParticleSystemShapeType::Box:
                // A unit cube about the origin; shape.scale gives it its size, and the direction
                // stays +z.
                pos = Vector3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
                break;
            case ParticleSystemShapeType::Circle:
                dir = Vector3(std::cos(a), std::sin(a), 0.f);
                pos = dir * r;
                break;
            case ParticleSystemShapeType::Edge:
                pos = Vector3((Random01() * 2.f - 1.f) * shape.radius, 0.f, 0.f);
                dir = Vector3(0.f, 1.f, 0.f);
                break;
        }
        if (shape.randomDirectionAmount > 0.f) {
            Vector3 rnd(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
            // The tiny offset keeps a blend that cancels to exactly zero from being normalised.
            dir = glm::normalize(glm::mix(dir, rnd, std::clamp(shape.randomDirectionAmount, 0.f, 1.f)) + Vector3(1e-6f));
        }
        Matrix4x4 shapeMatrix = Mat4::TRS(shape.position, Quat::Euler(shape.rotation), shape.scale);
        pos = Mat4::MultiplyPoint3x4(shapeMatrix, pos);
        // The shape's scale can change the length, so it is normalised again to leave speed to
        // startSpeed.
        dir = Vec3::Normalized(Mat4::MultiplyVector(shapeMatrix, dir));
    }
    // World-space particles are placed once, at birth, so they stay behind when the object moves;
    // local ones follow it.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        pos = transform().TransformPoint(pos);
        dir = transform().TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * main.startSpeed.Evaluate(Random01());
    p.startLifetime = std::max(1e-3f, main.startLifetime.Evaluate(Random01()));
    p.remainingLifetime = p.startLifetime;
    p.size = main.startSize.Evaluate(Random01());
    p.rotation = main.startRotation.Evaluate(Random01());
    p.color = main.startColor.Evaluate(Random01());
    particles_.push_back(p);
}

void ParticleSystem::Advance(float dt) {
    if (state_ == State::Paused || dt <= 0.f) return;
    dt *= main.simulationSpeed;
    // Move and age what exists.
    Vector3 gravity(0.f, -9.81f, 0.f);
    // Gravity is turned into the object's axes so that particles still fall towards world down
    // when it is rotated.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        gravity = transform().InverseTransformDirection(gravity);
    float g = main.gravityModifier.constant();
    for (auto& p : particles_) {
        // Velocity changes before position: from rest with g = 1 and dt = 0.1, velocity becomes
        // -0.981 and the particle drops 0.0981 in the same step.
        p.velocity += gravity * g * dt;
        p.position += p.velocity * dt;
        p.remainingLifetime -= dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.f; });

    if (state_ != State::Playing) return;
    if (delayLeft_ > 0.f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.f) return;
        // Time left after the delay is used for emission: a delay of 0.05 with dt 0.08 leaves
        // 0.03.
        dt = -delayLeft_;
        delayLeft_ = 0.f;
    }
    float duration = std::max(1e-3f, main.duration);
    if (emitting_ && emission.enabled) {
        // Fractions carry over between steps. At rate 10 and dt 0.016 each step adds 0.16, so the
        // seventh reaches 1.12, emits one particle and keeps 0.12.
        emitCarry_ += emission.rateOverTime.Evaluate(Random01()) * dt;
        Vector3 here = transform().position();
        if (hasLastPosition_) distanceCarry_ += glm::length(here - lastPosition_) * emission.rateOverDistance.constant();
        lastPosition_ = here;
        hasLastPosition_ = true;
        int n = static_cast<int>(emitCarry_) + static_cast<int>(distanceCarry_);
        emitCarry_ -= std::floor(emitCarry_);
        distanceCarry_ -= std::floor(distanceCarry_);
        // The index only moves forward, so bursts must be listed by ascending time; an early one
        // listed after a late one waits for it.
        for (; nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= time_ + dt; ++nextBurst_)
            n += emission.bursts[nextBurst_].count;
        Emit(n);
    }
    time_ += dt;
    if (time_ >= duration) {
        if (main.loop) {
            // The overshoot is kept: 5.2 with duration 5 becomes 0.2. Bursts that fall before the
            // wrapped time fire on the next step, since their times have already passed.
            time_ = std::fmod(time_, duration);
            nextBurst_ = 0;
        } else {
            // A one-shot system stays in the Playing state here, so its remaining particles can
            // live out their time.
            time_ = duration;
            emitting_ = false;
        }
    }
    // A finished one-shot system stops once its last particle dies.
    if (!emitting_ && !main.loop && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Awake() {
    if (!GetComponent<ParticleSystemRenderer>()) sceneObject().AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::OnEnable() {
    RenderSystem::Current().Add(this);
    // Re-enabling a paused or playing system leaves its state alone. Only this system is started,
    // as others run their own OnEnable.
    if (main.playOnAwake && state_ == State::Stopped) Play(false);
}

void ParticleSystem::OnDisable() {
    if (auto* rs = RenderSystem::Find()) rs->Remove(this);
}

Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    // With nothing to enclose, the result is a zero-size box at the object's position.
    if (!ps || ps->particles().empty()) return Bounds(transform().position(), Vector3(0.f));
    Matrix4x4 m = ps->simulationToWorld();
    Vector3 first = Mat4::MultiplyPoint3x4(m, ps->particles()[0].position);
    Bounds b(first, Vector3(0.f));
    float maxSize = 0.f;
    for (auto& p : ps->particles()) {
        b.Encapsulate(Mat4::MultiplyPoint3x4(m, p.position));
        maxSize = std::max(maxSize, p.size);
    }
    // The box so far encloses only particle centres, so the largest size is added to allow for
    // their quads.
    b.Expand(maxSize);
    return b;
}

}  // namespace eng
