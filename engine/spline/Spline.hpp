#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {

enum class SplineType { Bezier, CatmullRom, Linear };

// One control point. Bezier handles (tangent before, tangent2 after) are positions, not offsets;
// the other types ignore them.
struct SplinePoint {
    Vector3 position{0.f};
    Vector3 tangent{0.f};
    Vector3 tangent2{0.f};
    Vector3 normal{0.f, 1.f, 0.f};
    float size = 1.f;
    Color color = Color::white;

    bool operator==(const SplinePoint&) const = default;
};

// What the spline is at one percent.
struct SplineSample {
    Vector3 position{0.f};
    Vector3 forward{0.f, 0.f, 1.f};
    Vector3 up{0.f, 1.f, 0.f};
    float size = 1.f;
    Color color = Color::white;
    double percent = 0.0;

    Vector3 right() const { return glm::cross(up, forward); }
    Quaternion rotation() const;
};

enum class SplineDirection { Forward, Backward };

// A curve through control points. Percent runs 0..1 with every segment taking an equal share;
// distances come from an arc-length table built on first use after a change. Open splines clamp
// percents outside 0..1, closed ones wrap. Degenerate input (no points, one point, coincident points,
// non-finite values) gives defined samples: the single point or the start, never NaN.
class Spline {
public:
    const std::vector<SplinePoint>& points() const { return points_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    void SetPoints(std::vector<SplinePoint> points);
    void SetPoint(int index, const SplinePoint& point);
    void AddPoint(const SplinePoint& point);
    bool closed() const { return closed_; }
    void SetClosed(bool value);
    SplineType type() const { return type_; }
    void SetType(SplineType value);
    // Bezier handles a third of the way toward the neighbours, along the Catmull-Rom direction.
    void AutoTangents();
    // Raised by every change; generators rebuild when it moves.
    uint64_t version() const { return version_; }

    int segmentCount() const;
    SplineSample Evaluate(double percent) const;
    Vector3 EvaluatePosition(double percent) const { return Evaluate(percent).position; }

    // Length along the curve between two percents (from <= to).
    float CalculateLength(double from = 0.0, double to = 1.0) const;
    float DistanceAt(double percent) const;
    double PercentAtDistance(float distance) const;
    // The percent reached after moving `distance` along the curve from `start`; wraps on closed splines.
    double Travel(double start, float distance, SplineDirection direction = SplineDirection::Forward) const;
    // The percent of the curve point nearest to `point`, searched within from..to.
    double Project(const Vector3& point, double from = 0.0, double to = 1.0) const;
    // Samples every `spacing` metres (the last step shortened to fit evenly), both ends included.
    // A closed spline leaves out the end, which is its start.
    std::vector<SplineSample> GetSamples(float spacing) const;

private:
    struct Raw {
        Vector3 position, derivative, normal;
        float size;
        Color color;
    };
    Raw EvaluateSegment(int segment, float t) const;
    const SplinePoint& PointAt(int index) const;
    Vector3 Phantom(int index) const;
    double Wrap(double percent) const;
    void Touch();
    void BuildTable() const;
    SplineSample StartSample() const;

    std::vector<SplinePoint> points_;
    SplineType type_ = SplineType::CatmullRom;
    bool closed_ = false;
    uint64_t version_ = 1;
    // Arc-length table: kSteps chords per segment, cumulative.
    mutable std::vector<float> table_;
    mutable uint64_t tableVersion_ = 0;
};

}  // namespace eng
