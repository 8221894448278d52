#pragma once
#include "engine/core/Component.hpp"
#include "engine/spline/Spline.hpp"

namespace eng {

// A spline placed in a scene. Its points are in world space, so moving the object does not move
// the curve; generators that follow it rebuild when the spline changes.
class SplineComputer : public Component {
public:
    SplineComputer() = default;
    SplineComputer(const SplineComputer& other)
        : Component(other), spline(other.spline), sampleSpacing(other.sampleSpacing) {}

    Spline spline;
    // Metres between the samples that bakers take (GetSamples()).
    float sampleSpacing = 1.f;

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
