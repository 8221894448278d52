/*
 * Checks spline evaluation, length, projection, travel and sampling against shapes whose answers
 * are known by geometry: a 10 m line, a quarter circle of radius 10 and a square. Small builders
 * make these shapes, in several spline types where the result must agree between types. Positions
 * along a spline are given as a percent from 0 to 1, and lengths in metres are converted to and
 * from it. The tests end with broken input, which must give finite values, and with even spacing
 * of samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.hpp"
#include "engine/spline/Spline.hpp"

namespace eng {
namespace {

SplinePoint At(Vector3 p) {
    SplinePoint s;
    s.position = p;
    return s;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Spline Straight(SplineType type) {
    Spline s;
    s.SetType(type);
    s.SetPoints({At({0, 0, 0}), At({0, 0, 10})});
    // At sets positions only, and a Bezier takes its shape from its tangents. They must be filled
    // after the points are set, or the Bezier would not advance evenly as the z = 10 * p check
    // requires.
    s.AutoTangents();
    return s;
}

// Quarter circle of radius 10 from (10, 0, 0) to (0, 0, 10) about the origin.
Spline QuarterCircle(SplineType type) {
    Spline s;
    s.SetType(type);
    const float r = 10;
    if (type == SplineType::Bezier) {
        // The usual handle length for drawing a quarter circle with one cubic Bezier, about 5.52
        // for radius 10.
        const float k = 0.5522847f * r;
        SplinePoint a = At({r, 0, 0}), b = At({0, 0, r});
        // Tangents are points in space, not offsets: this one lies at (10, 0, 5.52), straight
        // ahead of the start. The curve leaves a through tangent2 and enters b through tangent;
        // the two outer handles do not shape it.
        a.tangent2 = {r, 0, k};
        b.tangent = {k, 0, r};
        s.SetPoints({a, b});
    } else {
        std::vector<SplinePoint> pts;
        // Nineteen points, one every 5 degrees, both ends included.
        for (int i = 0; i <= 18; ++i) {
            float a = Mathf::PI / 2 * i / 18;
            pts.push_back(At({r * std::cos(a), 0, r * std::sin(a)}));
        }
        s.SetPoints(pts);
    }
    return s;
}

TEST(Spline, StraightEvaluatesToKnownPoints) {
    for (SplineType type : {SplineType::Linear, SplineType::CatmullRom, SplineType::Bezier}) {
        Spline s = Straight(type);
        for (double p : {0.0, 0.25, 0.5, 1.0}) {
            SplineSample at = s.Evaluate(p);
            EXPECT_NEAR(at.position.z, 10 * p, 1e-4) << int(type) << " " << p;
            EXPECT_NEAR(at.forward.z, 1, 1e-5);
            EXPECT_NEAR(at.up.y, 1, 1e-5);
        }
        EXPECT_NEAR(s.CalculateLength(), 10, 1e-3);
    }
}

TEST(Spline, QuarterCircleLengthAndPoints) {
    for (SplineType type : {SplineType::CatmullRom, SplineType::Bezier}) {
        Spline s = QuarterCircle(type);
        float expected = Mathf::PI / 2 * 10;
        // The arc is about 15.71 m long, so a tenth of a percent allows an error of roughly 16 mm.
        EXPECT_NEAR(s.CalculateLength(), expected, expected * 0.001f) << int(type);
        for (double p : {0.0, 0.3, 0.5, 0.8, 1.0}) {
            Vector3 q = s.EvaluatePosition(p);
            EXPECT_NEAR(glm::length(q), 10, 0.02) << int(type) << " " << p;
        }
        // The middle by distance is at 45 degrees.
        Vector3 mid = s.EvaluatePosition(s.PercentAtDistance(expected / 2));
        EXPECT_NEAR(mid.x, mid.z, 0.05);
        // The arc sets off along +z and arrives heading along -x.
        EXPECT_NEAR(s.Evaluate(0).forward.z, 1, 1e-3);
        EXPECT_NEAR(s.Evaluate(1).forward.x, -1, 1e-3);
    }
}

TEST(Spline, ProjectionFindsTheNearestPercent) {
    Spline line = Straight(SplineType::Linear);
    // The nearest point on the line is (0, 0, 4), 4 m of 10; the sideways distance plays no part.
    EXPECT_NEAR(line.Project({3, 2, 4}), 0.4, 1e-4);
    // Points beyond either end are held to 0 or 1 instead of giving a percent outside the line.
    EXPECT_NEAR(line.Project({0, 0, -5}), 0.0, 1e-6);
    EXPECT_NEAR(line.Project({0, 0, 25}), 1.0, 1e-6);
    Spline arc = QuarterCircle(SplineType::Bezier);
    // A point out on the 30-degree ray projects to the 30-degree point of the arc.
    Vector3 off(20 * std::cos(Mathf::PI / 6), 0, 20 * std::sin(Mathf::PI / 6));
    Vector3 hit = arc.EvaluatePosition(arc.Project(off));
    // Compares angles because the percent on a Bezier need not be proportional to the angle.
    EXPECT_NEAR(std::atan2(hit.z, hit.x), Mathf::PI / 6, 2e-3);
}

TEST(Spline, TravelAndBack) {
    Spline arc = QuarterCircle(SplineType::CatmullRom);
    double p = arc.Travel(0.1, 5.f);
    EXPECT_NEAR(arc.CalculateLength(0.1, p), 5, 0.01);
    // Going back the same 5 m must undo the forward trip.
    EXPECT_NEAR(arc.Travel(p, 5.f, SplineDirection::Backward), 0.1, 1e-4);
    EXPECT_EQ(arc.Travel(0.9, 100.f), 1.0);  // an open spline stops at its end
}

TEST(Spline, ClosedSplinesWrap) {
    Spline s;
    s.SetType(SplineType::Linear);
    s.SetPoints({At({0, 0, 0}), At({10, 0, 0}), At({10, 0, 10}), At({0, 0, 10})});
    s.SetClosed(true);
    // The points alone join three sides of 10 m; closing the spline adds the fourth.
    EXPECT_NEAR(s.CalculateLength(), 40, 1e-3);
    EXPECT_NEAR(glm::distance(s.EvaluatePosition(1.0), Vector3(0, 0, 0)), 0, 1e-4);
    // A percent past 1 wraps on a closed spline, so 1.25 is the same place as 0.25.
    EXPECT_NEAR(glm::distance(s.EvaluatePosition(1.25), s.EvaluatePosition(0.25)), 0, 1e-4);
    double p = s.Travel(0.9, 8.f);  // 4 m before the start, 8 on: 4 m past it
    EXPECT_NEAR(glm::distance(s.EvaluatePosition(p), Vector3(4, 0, 0)), 0, 1e-3);
    auto samples = s.GetSamples(5.f);
    // Eight steps of 5 m would give nine samples on an open spline.
    EXPECT_EQ(samples.size(), 8u);  // the end is the start
}

TEST(Spline, DegenerateInputGivesDefinedValues) {
    Spline empty;
    EXPECT_EQ(empty.Evaluate(0.5).position, Vector3(0.f));
    EXPECT_EQ(empty.CalculateLength(), 0.f);
    EXPECT_EQ(empty.Project({1, 2, 3}), 0.0);
    // Even an empty spline yields one sample, so callers get a list that is not empty.
    EXPECT_EQ(empty.GetSamples(1.f).size(), 1u);

    Spline one;
    one.SetPoints({At({1, 2, 3})});
    EXPECT_EQ(one.Evaluate(0.7).position, Vector3(1, 2, 3));
    // With a single point there is no length to travel, so the percent stays where it was.
    EXPECT_EQ(one.Travel(0, 4.f), 0.0);

    for (SplineType type : {SplineType::Linear, SplineType::CatmullRom, SplineType::Bezier}) {
        Spline same;
        same.SetType(type);
        // Coincident points leave no direction to normalise, which must not turn forward or up
        // into NaN.
        same.SetPoints({At({1, 0, 0}), At({1, 0, 0})});
        SplineSample s = same.Evaluate(0.5);
        EXPECT_TRUE(Finite(s.position) && Finite(s.forward) && Finite(s.up)) << int(type);
        // NaN is unequal to itself, so this comparison fails if the projection returns one.
        EXPECT_EQ(same.Project({5, 5, 5}), same.Project({5, 5, 5}));

        Spline nan;
        nan.SetType(type);
        float q = std::numeric_limits<float>::quiet_NaN();
        // Only the middle point is bad, so both neighbouring segments have to cope with it.
        nan.SetPoints({At({0, 0, 0}), At({q, 0, 5}), At({0, 0, 10})});
        for (double p : {0.0, 0.3, 0.5, 1.0}) {
            SplineSample n = nan.Evaluate(p);
            EXPECT_TRUE(Finite(n.position) && Finite(n.forward) && Finite(n.up)) << int(type) << " " << p;
        }
        EXPECT_TRUE(std::isfinite(nan.CalculateLength()));
        EXPECT_TRUE(std::isfinite(nan.Project({1, 1, 1})));
    }
}

TEST(Spline, SamplesAreEvenAndKeepBothEnds) {
    Spline arc = QuarterCircle(SplineType::Bezier);
    auto samples = arc.GetSamples(1.f);
    // The length is divided into a whole number of steps, each at most the requested 1 m: 15.71 /
    // 16 is about 0.98 m. Seventeen samples bound them.
    ASSERT_EQ(samples.size(), 17u);  // 15.71 m in 16 steps
    EXPECT_NEAR(glm::distance(samples.front().position, Vector3(10, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(samples.back().position, Vector3(0, 0, 10)), 0, 1e-4);
    for (size_t i = 0; i + 1 < samples.size(); ++i)
        EXPECT_NEAR(glm::distance(samples[i].position, samples[i + 1].position), 0.98f, 0.01f);
}

}  // namespace
}  // namespace eng
