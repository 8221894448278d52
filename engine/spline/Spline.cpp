/*
 * Evaluates a curve through control points and converts between percent and distance along it.
 * Changes raise a version counter, and BuildTable refills the arc-length table when a distance
 * query finds that counter moved. DistanceAt and PercentAtDistance read the table in opposite
 * directions; Travel and GetSamples are built on them. Evaluate turns a percent into a full frame
 * and falls back to StartSample when there is no segment or a value is not finite. Const queries
 * write the mutable table, so threads sharing one spline need their own locking.
 */
#include "engine/spline/Spline.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Quat.hpp"

namespace eng {
namespace {

constexpr int kSteps = 24;  // chords per segment in the arc-length table

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// The negated test sends NaN as well as tiny lengths to the fallback, which callers pass as a unit
// vector.
Vector3 Unit(const Vector3& v, const Vector3& fallback) {
    float len2 = glm::dot(v, v);
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) return fallback;
    return v / std::sqrt(len2);
}

// Up made perpendicular to forward; world up (or forward-safe) when the normal gives no direction.
Vector3 Orthogonal(const Vector3& normal, const Vector3& forward) {
    Vector3 up = normal - forward * glm::dot(normal, forward);
    if (glm::dot(up, up) > 1e-8f && Finite(up)) return glm::normalize(up);
    // World up works until forward is within about 8 degrees of vertical (cosine 0.99). There its
    // perpendicular part nearly vanishes, so -z is used instead.
    Vector3 alt = std::fabs(forward.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(0, 0, -1);
    return glm::normalize(alt - forward * glm::dot(alt, forward));
}

}  // namespace

Quaternion SplineSample::rotation() const { return Quat::LookRotation(forward, up); }

void Spline::Touch() { ++version_; }

void Spline::SetPoints(std::vector<SplinePoint> points) {
    points_ = std::move(points);
    Touch();
}

void Spline::SetPoint(int index, const SplinePoint& point) {
    if (index < 0) return;
    // Writing past the end fills the gap with default points at the origin: index 5 on a two-point
    // spline also creates points 2 to 4.
    if (index >= pointCount()) points_.resize(static_cast<size_t>(index) + 1);
    points_[static_cast<size_t>(index)] = point;
    Touch();
}

void Spline::AddPoint(const SplinePoint& point) {
    points_.push_back(point);
    Touch();
}

void Spline::SetClosed(bool value) {
    closed_ = value;
    Touch();
}

void Spline::SetType(SplineType value) {
    type_ = value;
    Touch();
}

void Spline::AutoTangents() {
    int n = pointCount();
    for (int i = 0; i < n; ++i) {
        // Neighbours at 0 and 6 around a point at 3 give dir = 3 and handles at 2 and 4. Dividing
        // by 3 matches the Bezier end derivative, which is three times the handle's distance.
        // Positions are read and handles written, so the order of the loop does not matter.
        Vector3 dir = (Phantom(i + 1) - Phantom(i - 1)) * 0.5f;
        points_[static_cast<size_t>(i)].tangent = points_[static_cast<size_t>(i)].position - dir / 3.f;
        points_[static_cast<size_t>(i)].tangent2 = points_[static_cast<size_t>(i)].position + dir / 3.f;
    }
    Touch();
}

int Spline::segmentCount() const {
    int n = pointCount();
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

// Needs at least one point. The double modulo brings negative indices into range: with four closed
// points, -1 becomes 3.
const SplinePoint& Spline::PointAt(int index) const {
    int n = pointCount();
    if (closed_) index = ((index % n) + n) % n;
    else index = std::clamp(index, 0, n - 1);
    return points_[static_cast<size_t>(index)];
}

// Positions beyond the ends of an open spline continue the end segments straight on.
Vector3 Spline::Phantom(int index) const {
    int n = pointCount();
    if (closed_ || (index >= 0 && index < n)) return PointAt(index).position;
    if (n < 2) return PointAt(0).position;
    if (index < 0) return 2.f * points_[0].position - points_[1].position;
    return 2.f * points_[static_cast<size_t>(n - 1)].position - points_[static_cast<size_t>(n - 2)].position;
}

// The derivative is taken with respect to t within the segment; Evaluate uses its direction, not
// its length.
Spline::Raw Spline::EvaluateSegment(int segment, float t) const {
    const SplinePoint& a = PointAt(segment);
    const SplinePoint& b = PointAt(segment + 1);
    Raw r;
    switch (type_) {
        case SplineType::Linear:
            r.position = a.position + (b.position - a.position) * t;
            r.derivative = b.position - a.position;
            break;
        case SplineType::CatmullRom: {
            Vector3 p0 = Phantom(segment - 1), p1 = a.position, p2 = b.position, p3 = Phantom(segment + 2);
            Vector3 c1 = -p0 + p2;
            Vector3 c2 = 2.f * p0 - 5.f * p1 + 4.f * p2 - p3;
            Vector3 c3 = -p0 + 3.f * p1 - 3.f * p2 + p3;
            r.position = 0.5f * (2.f * p1 + c1 * t + c2 * t * t + c3 * t * t * t);
            r.derivative = 0.5f * (c1 + 2.f * c2 * t + 3.f * c3 * t * t);
            break;
        }
        case SplineType::Bezier: {
            Vector3 p0 = a.position, p1 = a.tangent2, p2 = b.tangent, p3 = b.position;
            float s = 1.f - t;
            r.position = s * s * s * p0 + 3.f * s * s * t * p1 + 3.f * s * t * t * p2 + t * t * t * p3;
            r.derivative = 3.f * s * s * (p1 - p0) + 6.f * s * t * (p2 - p1) + 3.f * t * t * (p3 - p2);
            break;
        }
    }
    // Opposite normals cancel halfway between the points; there the first point's normal is used,
    // or world up if that has no length.
    r.normal = Unit(a.normal * (1.f - t) + b.normal * t, Unit(a.normal, Vector3(0, 1, 0)));
    r.size = a.size + (b.size - a.size) * t;
    r.color = Color::LerpUnclamped(a.color, b.color, t);
    return r;
}

double Spline::Wrap(double percent) const {
    if (!std::isfinite(percent)) return 0.0;
    if (closed_) {
        // A closed spline turns 1.25 into 0.25 and -0.25 into 0.75, but keeps exactly 1.0, so the
        // end of the last segment can be reached.
        if (percent < 0.0 || percent > 1.0) percent -= std::floor(percent);
        return percent;
    }
    return std::clamp(percent, 0.0, 1.0);
}

// Looks for the first point with a finite position, and takes forward toward the first later point
// that does not coincide with it. With no finite point the default sample at the origin is
// returned.
SplineSample Spline::StartSample() const {
    SplineSample s;
    int first = -1;
    for (int i = 0; i < pointCount(); ++i)
        if (Finite(points_[static_cast<size_t>(i)].position)) {
            first = i;
            break;
        }
    if (first < 0) return s;
    const SplinePoint& p = points_[static_cast<size_t>(first)];
    s.position = p.position;
    for (int i = first + 1; i < pointCount(); ++i) {
        Vector3 d = points_[static_cast<size_t>(i)].position - p.position;
        if (Finite(d) && glm::dot(d, d) > 1e-12f) {
            s.forward = glm::normalize(d);
            break;
        }
    }
    s.up = Orthogonal(Finite(p.normal) ? p.normal : Vector3(0, 1, 0), s.forward);
    s.size = std::isfinite(p.size) ? p.size : 1.f;
    s.color = Finite(p.color) ? p.color : Color::white;
    return s;
}

SplineSample Spline::Evaluate(double percent) const {
    int segments = segmentCount();
    if (segments == 0) return StartSample();
    percent = Wrap(percent);
    double u = percent * segments;
    // At percent 0.625 on four segments u is 2.5, so segment 2 at t = 0.5. The cap lets percent 1
    // give the last segment at t = 1 rather than one past it.
    int seg = std::min(static_cast<int>(std::floor(u)), segments - 1);
    float t = static_cast<float>(u - seg);
    Raw r = EvaluateSegment(seg, t);
    Vector3 forward = r.derivative;
    if (!(glm::dot(forward, forward) > 1e-12f)) {
        // A handle on its point or a zero-length segment: the direction of travel nearby.
        float t0 = std::max(0.f, t - 1e-3f), t1 = std::min(1.f, t + 1e-3f);
        forward = EvaluateSegment(seg, t1).position - EvaluateSegment(seg, t0).position;
        if (!(glm::dot(forward, forward) > 1e-12f)) forward = PointAt(seg + 1).position - PointAt(seg).position;
    }
    SplineSample s;
    s.percent = percent;
    s.position = r.position;
    s.forward = Unit(forward, Vector3(0, 0, 1));
    s.up = Orthogonal(r.normal, s.forward);
    s.size = r.size;
    s.color = r.color;
    // A single bad field replaces the whole sample, so position and axes stay consistent; the
    // requested percent is kept.
    if (!Finite(s.position) || !Finite(s.forward) || !Finite(s.up) || !std::isfinite(s.size) || !Finite(s.color)) {
        SplineSample start = StartSample();
        start.percent = percent;
        return start;
    }
    return s;
}

void Spline::BuildTable() const {
    // tableVersion_ starts at 0 and version_ at 1, so the first query builds the table.
    if (tableVersion_ == version_) return;
    tableVersion_ = version_;
    int segments = segmentCount();
    // Entry s * kSteps + k is the length up to step k of segment s: with 24 steps, entry 30 is
    // segment 1 at t = 0.25. The extra entry is the 0 at the start.
    table_.assign(static_cast<size_t>(segments) * kSteps + 1, 0.f);
    float total = 0.f;
    Vector3 prev = segments ? EvaluateSegment(0, 0.f).position : Vector3(0.f);
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= kSteps; ++k) {
            Vector3 p = EvaluateSegment(s, static_cast<float>(k) / kSteps).position;
            float d = glm::length(p - prev);
            // Skipping non-finite chords keeps the table finite and non-decreasing, as the binary
            // search in PercentAtDistance requires.
            if (std::isfinite(d)) total += d;
            prev = p;
            table_[static_cast<size_t>(s * kSteps + k)] = total;
        }
}

float Spline::DistanceAt(double percent) const {
    BuildTable();
    int segments = segmentCount();
    if (segments == 0) return 0.f;
    double x = Wrap(percent) * segments * kSteps;
    // At percent 1, x is the last index; the cap takes the entry before it with f = 1, so i + 1
    // stays inside the table.
    size_t i = std::min(static_cast<size_t>(x), table_.size() - 2);
    float f = static_cast<float>(x - static_cast<double>(i));
    return table_[i] + (table_[i + 1] - table_[i]) * f;
}

float Spline::CalculateLength(double from, double to) const {
    if (to < from) std::swap(from, to);
    return DistanceAt(to) - DistanceAt(from);
}

double Spline::PercentAtDistance(float distance) const {
    BuildTable();
    int segments = segmentCount();
    if (segments == 0 || !std::isfinite(distance)) return 0.0;
    float total = table_.back();
    if (distance <= 0.f || total <= 0.f) return 0.0;
    if (distance >= total) return 1.0;
    // The early returns leave a distance strictly between 0 and the total, so hi is at least 1 and
    // valid. upper_bound also steps over runs of equal entries from coincident points. With
    // entries 0, 2, 4 and distance 3, lo is 1 and f is 0.5, giving step 1.5.
    auto it = std::upper_bound(table_.begin(), table_.end(), distance);
    size_t hi = static_cast<size_t>(it - table_.begin());
    size_t lo = hi - 1;
    float span = table_[hi] - table_[lo];
    double f = span > 0.f ? (distance - table_[lo]) / span : 0.0;
    return (static_cast<double>(lo) + f) / (static_cast<double>(segments) * kSteps);
}

double Spline::Travel(double start, float distance, SplineDirection direction) const {
    float total = CalculateLength();
    float d = DistanceAt(start) + (direction == SplineDirection::Forward ? distance : -distance);
    if (closed_ && total > 0.f) {
        // fmod keeps the sign, hence the correction: on a loop of length 10, going back 5 from 2
        // gives -3, then 7. On an open spline PercentAtDistance stops at the ends instead.
        d = std::fmod(d, total);
        if (d < 0.f) d += total;
    }
    return PercentAtDistance(d);
}

// Scans the table steps for the nearest one, then refines around it. The scan comes first because
// a curve can approach the point in several places and the refinement finds just one of them.
double Spline::Project(const Vector3& point, double from, double to) const {
    int segments = segmentCount();
    if (segments == 0 || !Finite(point)) return 0.0;
    from = Wrap(from);
    to = Wrap(to);
    if (to < from) std::swap(from, to);
    int steps = segments * kSteps;
    int j0 = static_cast<int>(std::floor(from * steps)), j1 = static_cast<int>(std::ceil(to * steps));
    auto at = [&](double u) {  // u in table steps
        int seg = std::min(static_cast<int>(u / kSteps), segments - 1);
        return EvaluateSegment(seg, static_cast<float>(u / kSteps - seg)).position;
    };
    auto dist2 = [&](double u) {
        Vector3 d = at(u) - point;
        float r = glm::dot(d, d);
        // Non-finite positions count as farthest away, so they lose against any real one.
        return std::isfinite(r) ? r : std::numeric_limits<float>::max();
    };
    int best = j0;
    float bestD = std::numeric_limits<float>::max();
    for (int j = j0; j <= j1; ++j) {
        float d = dist2(j);
        if (d < bestD) bestD = d, best = j;
    }
    // Golden-section search in the two chords around the best table point.
    double lo = std::max<double>(best - 1, from * steps), hi = std::min<double>(best + 1, to * steps);
    const double g = 0.6180339887498949;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    float fa = dist2(a), fb = dist2(b);
    // The golden ratio lets one inner point be reused, so a round costs one evaluation. Forty
    // rounds shrink the bracket by a factor of about 4e-9.
    for (int i = 0; i < 40; ++i) {
        if (fa < fb) {
            hi = b, b = a, fb = fa;
            a = hi - g * (hi - lo), fa = dist2(a);
        } else {
            lo = a, a = b, fa = fb;
            b = lo + g * (hi - lo), fb = dist2(b);
        }
    }
    double u = (lo + hi) * 0.5;
    // The distance may have more than one dip inside the bracket, so the table point wins if it is
    // still closer.
    if (dist2(best) < dist2(u)) u = best;
    return std::clamp(u / steps, 0.0, 1.0);
}

std::vector<SplineSample> Spline::GetSamples(float spacing) const {
    std::vector<SplineSample> out;
    if (!(spacing > 0.f)) spacing = 1.f;
    float total = CalculateLength();
    if (!(total > 0.f)) {
        out.push_back(Evaluate(0.0));
        return out;
    }
    // Length 10 at spacing 3 gives 4 steps of 2.5. The small subtraction stops rounding noise from
    // adding a step when the length is a multiple of the spacing.
    int n = std::max(1, static_cast<int>(std::ceil(total / spacing - 1e-4f)));
    int last = closed_ ? n - 1 : n;
    out.reserve(static_cast<size_t>(last) + 1);
    for (int i = 0; i <= last; ++i) out.push_back(Evaluate(PercentAtDistance(total * static_cast<float>(i) / n)));
    return out;
}

}  // namespace eng
