#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

// A constant, or a random value between two constants.
struct MinMaxCurve {
    float constantMin = 0.f;
    float constantMax = 0.f;
    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
    MinMaxCurve(float min, float max) : constantMin(min), constantMax(max) {}
    float constant() const { return constantMax; }
    float Evaluate(float random01) const { return constantMin + (constantMax - constantMin) * random01; }
    bool operator==(const MinMaxCurve&) const = default;
};

// A colour, or a random colour between two.
struct MinMaxGradient {
    Color colorMin = Color::white;
    Color colorMax = Color::white;
    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(const Color& a, const Color& b) : colorMin(a), colorMax(b) {}
    Color color() const { return colorMax; }
    Color Evaluate(float random01) const { return Color::LerpUnclamped(colorMin, colorMax, random01); }
    bool operator==(const MinMaxGradient&) const = default;
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, ConeVolume, Box, Circle, Edge };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
    Vector3 position{0.f};  // in the system's simulation space
    Vector3 velocity{0.f};
    float startLifetime = 1.f;
    float remainingLifetime = 1.f;
    float size = 1.f;
    float rotation = 0.f;  // degrees about the view axis
    Color color = Color::white;
};

struct ParticleSystemMainModule {
    float duration = 5.f;
    bool loop = true;
    MinMaxCurve startDelay = 0.f;
    MinMaxCurve startLifetime = 5.f;
    MinMaxCurve startSpeed = 5.f;
    MinMaxCurve startSize = 1.f;
    MinMaxCurve startRotation = 0.f;  // degrees
    MinMaxGradient startColor;
    MinMaxCurve gravityModifier = 0.f;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.f;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    int maxParticles = 1000;

    bool operator==(const ParticleSystemMainModule&) const = default;
};

struct ParticleSystemBurst {
    float time = 0.f;
    int count = 0;

    bool operator==(const ParticleSystemBurst&) const = default;
};

struct ParticleSystemEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.f;
    MinMaxCurve rateOverDistance = 0.f;
    std::vector<ParticleSystemBurst> bursts;

    bool operator==(const ParticleSystemEmissionModule&) const = default;
};

struct ParticleSystemShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.f;
    float radiusThickness = 1.f;  // 0 emits from the surface, 1 from the whole volume
    float angle = 25.f;
    float length = 5.f;  // ConeVolume length
    float arc = 360.f;
    Vector3 position{0.f};
    Vector3 rotation{0.f};  // Euler degrees
    Vector3 scale{1.f};
    float randomDirectionAmount = 0.f;

    bool operator==(const ParticleSystemShapeModule&) const = default;
};

// What a particle system is set to; copies take all of it.
struct ParticleSystemSettings {
    ParticleSystemMainModule main;
    ParticleSystemEmissionModule emission;
    ParticleSystemShapeModule shape;
    uint32_t randomSeed = 0;  // 0 picks one per system

    bool operator==(const ParticleSystemSettings&) const = default;
};

// Particles emitted from a shape, moving under gravity, drawn by the ParticleSystemRenderer on the
// same object (added on creation when missing). Simulated once per frame before drawing.
class ParticleSystem : public Component, public ParticleSystemSettings {
public:
    using MainModule = ParticleSystemMainModule;
    using Burst = ParticleSystemBurst;
    using EmissionModule = ParticleSystemEmissionModule;
    using ShapeModule = ParticleSystemShapeModule;

    ParticleSystem() = default;
    // Copies take the settings; particles and play state start afresh.
    ParticleSystem(const ParticleSystem& other);

    const ParticleSystemSettings& settings() const { return *this; }
    ParticleSystemSettings& settings() { return *this; }

    // withChildren also acts on particle systems below this object.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Simulation space to world.
    Matrix4x4 simulationToWorld() const;

    // Moves the simulation on by dt seconds of its clock (the render system calls it each frame).
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class Fn> void ForTree(bool withChildren, Fn fn);
    void EmitOne();
    float Random01();

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.f;
    float delayLeft_ = 0.f;
    float emitCarry_ = 0.f;
    float distanceCarry_ = 0.f;
    Vector3 lastPosition_{0.f};
    bool hasLastPosition_ = false;
    size_t nextBurst_ = 0;
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    bool seeded_ = false;
};

enum class ParticleSystemRenderMode { Billboard, Stretch, HorizontalBillboard, VerticalBillboard };

// Draws its object's ParticleSystem as camera-facing quads with its material.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    float lengthScale = 2.f;  // for Stretch
    Bounds bounds() const override;
};

}  // namespace eng
