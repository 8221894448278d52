#pragma once
#include "engine/core/Component.hpp"
#include "engine/spline/Spline.hpp"

namespace eng {

// What a spline computer is set to; copies take all of it.
struct SplineComputerSettings {
    Spline spline;
    // Metres between the samples that bakers take (SplineComputer::GetSamples()).
    float sampleSpacing = 1.f;

    // The curve counts by what it is, not by its cached lengths or change count.
    bool operator==(const SplineComputerSettings& o) const {
        return spline.points() == o.spline.points() && spline.closed() == o.spline.closed() &&
               spline.type() == o.spline.type() && sampleSpacing == o.sampleSpacing;
    }
};

// A spline placed in a scene. Its points are in world space, so moving the object does not move
// the curve; generators that follow it rebuild when the spline changes.
class SplineComputer : public Component, public SplineComputerSettings {
public:
    SplineComputer() = default;
    SplineComputer(const SplineComputer& other) : Component(other), SplineComputerSettings(other) {}

    const SplineComputerSettings& settings() const { return *this; }
    SplineComputerSettings& settings() { return *this; }

    SplineSample Evaluate(double percent) const { return spline.Evaluate(percent); }
    float CalculateLength(double from = 0.0, double to = 1.0) const { return spline.CalculateLength(from, to); }
    double Travel(double start, float distance, SplineDirection direction = SplineDirection::Forward) const {
        return spline.Travel(start, distance, direction);
    }
    double Project(const Vector3& point) const { return spline.Project(point); }
    std::vector<SplineSample> GetSamples(float spacing) const { return spline.GetSamples(spacing); }
    std::vector<SplineSample> GetSamples() const { return spline.GetSamples(sampleSpacing); }
};

}  // namespace eng
