/*
 * Turns a list of track pieces into scene objects with splines, meshes and markers, and reads such
 * a list from JSON. BuildTrack carries one frame (position, forward, up) from piece to piece:
 * LayOut or LaySpiral shapes a spline from it, the kit hangs meshes on that spline, and the
 * spline's end becomes the next start. Props such as stands hang off the current frame without
 * moving it. TrackDescriptionFromJson fills the description that BuildTrack takes, and both work
 * from the same limit table, one refusing and the other clamping. Follow points are gathered after
 * the last piece, and the root is switched on at the very end.
 */
#include "content/track/TrackBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/track/TrackKits.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/modes/trackpieces/ArenaGenerators.hpp"
#include "game/vehicle/waypoints/WaypointsPath.hpp"

namespace content {
namespace {
using namespace eng;
using track::Frame;

constexpr float kDeg = Mathf::Deg2Rad;

// What a piece's numbers may be: the reader refuses anything outside, the builder clamps to it, so
// a bad file can neither overflow the layout nor ask for millions of mesh copies.
struct PieceLimit {
    const char* key;
    // A pointer to member lets one row serve both sides: `piece.*l.field` is read by the JSON loop
    // and corrected by Clamped.
    float TrackPiece::*field;
    // Both ends are allowed values.
    float lo, hi;
};
// A new row is enough to have a float field both read and clamped. LayOut narrows some of these
// further for single kinds: an angle of -45 passes here, but a curve raises it to 1 degree.
constexpr PieceLimit kPieceLimits[] = {
    {"length", &TrackPiece::length, 1.f, 2000.f}, {"width", &TrackPiece::width, 2.f, 100.f},
    {"angle", &TrackPiece::angle, -360.f, 360.f}, {"radius", &TrackPiece::radius, 0.f, 1000.f},
    {"bank", &TrackPiece::bank, -90.f, 90.f},     {"height", &TrackPiece::height, -500.f, 500.f},
    {"gap", &TrackPiece::gap, 0.f, 200.f},        {"pitch", &TrackPiece::pitch, -90.f, 90.f},
};
// LaySpiral holds the same 8 as a literal, so the two change together. At 24 steps a turn, 8 turns
// make 193 spline points.
constexpr int kMaxTurns = 8;
constexpr float kMinSpacing = 0.1f, kMaxSpacing = 100.f;
constexpr float kMaxOffset = 10000.f, kMaxStart = 100000.f;

// %g keeps six significant digits and drops trailing zeros, so 0.1f widened to double prints as
// "0.1"; the longest result fits well within 32 characters.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The piece with every number inside its limits; what was changed goes into `changed`.
TrackPiece Clamped(TrackPiece piece, std::string& changed) {
    auto fix = [&](const char* key, float& v, float lo, float hi) {
        // std::clamp would hand a NaN straight back, so anything not finite goes to the lower
        // limit, an infinite value included: an infinite length becomes 1, not 2000.
        float c = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
        if (c == v) return;
        changed += std::string(changed.empty() ? "" : ", ") + key + " " + Number(v) + " -> " + Number(c);
        v = c;
    };
    for (const PieceLimit& l : kPieceLimits) fix(l.key, piece.*l.field, l.lo, l.hi);
    for (int k = 0; k < 3; ++k) fix("offset", piece.offset[k], -kMaxOffset, kMaxOffset);
    // turns is an int and so has no row in the float table; it is limited here by itself.
    if (piece.turns < 1 || piece.turns > kMaxTurns) {
        int c = std::clamp(piece.turns, 1, kMaxTurns);
        changed += std::string(changed.empty() ? "" : ", ") + "turns " + std::to_string(piece.turns) + " -> " + std::to_string(c);
        piece.turns = c;
    }
    return piece;
}

// Takes out of `up` its part along the unit vector f and normalizes the rest. With up (0, 1, 0)
// and f (0, 0.6, 0.8) the rest is (0, 0.64, -0.48), which gives (0, 0.8, -0.6). When up runs along
// f nothing is left to normalize, and world up stands in.
Vector3 Orthogonal(Vector3 up, Vector3 f) {
    Vector3 u = up - f * glm::dot(up, f);
    return glm::dot(u, u) > 1e-10f ? glm::normalize(u) : Vector3(0, 1, 0);
}

// n + 1 frames over s = 0..1; forward is the curve's own direction.
std::vector<Frame> Sample(int n, const std::function<Vector3(float)>& pos, const std::function<Vector3(float)>& up) {
    // At least one segment, so i / n below cannot divide by zero.
    n = std::max(1, n);
    std::vector<Frame> out;
    out.reserve(static_cast<size_t>(n) + 1);
    const float h = 1e-3f;
    for (int i = 0; i <= n; ++i) {
        float s = static_cast<float>(i) / n;
        // A difference across s on both sides; at the ends it becomes one-sided, so pos is not
        // asked for anything outside 0..1. Only the direction is used, so the shorter span there
        // does no harm.
        Vector3 d = pos(std::min(1.f, s + h)) - pos(std::max(0.f, s - h));
        Frame f;
        f.p = pos(s);
        // A curve that stands still, such as the flight of a jump with no gap, has no direction; a
        // fixed forward avoids normalizing zero.
        f.f = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : Vector3(0, 0, 1);
        f.u = Orthogonal(up(s), f.f);
        out.push_back(f);
    }
    return out;
}

// Joins two runs that share an end point. The frame already in dst stays and the repeated one,
// within 0.1 mm, is dropped, so no segment of zero length arises.
void Append(std::vector<Frame>& dst, const std::vector<Frame>& src) {
    for (const Frame& f : src) {
        if (!dst.empty() && glm::distance(dst.back().p, f.p) < 1e-4f) continue;
        dst.push_back(f);
    }
}

// Bezier points through the frames with handles along each frame's forward, a third of the way
// to the neighbours, so pieces meet without a kink.
std::vector<SplinePoint> ToBezier(const std::vector<Frame>& frames) {
    std::vector<SplinePoint> pts;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        // The first frame has no neighbour behind and the last none ahead; the length of 0 puts
        // that outer handle on the point itself. On a straight with frames 9 m apart the inner
        // handles are 3 m long, which gives even speed along the segment.
        float back = i > 0 ? glm::distance(frames[i - 1].p, f.p) : 0.f;
        float ahead = i + 1 < frames.size() ? glm::distance(frames[i + 1].p, f.p) : 0.f;
        SplinePoint p;
        p.position = f.p;
        p.tangent = f.p - f.f * (back / 3.f);
        p.tangent2 = f.p + f.f * (ahead / 3.f);
        p.normal = f.u;
        pts.push_back(p);
    }
    return pts;
}

Quaternion RotationOf(const Frame& f) { return Quat::LookRotation(f.f, f.u); }

// `piece` is an index into the description's pieces, props counted, or -1 for a marker that
// belongs to no piece.
TrackMarker MarkerAt(const Frame& f, float width, int piece) {
    return {f.p, RotationOf(f), width, piece};
}

// The path of one piece from its start frame, and where its meshes go on it.
struct PiecePath {
    // Stays empty for a spiral, whose points go straight into the spline.
    std::vector<Frame> frames;
    bool spiral = false;
    // Jump: the percent ranges of the kicker and the landing ramp.
    double kickTo = 1.0, landFrom = 1.0;
};

// Works in the start frame's own axes, not the world's, so a piece that follows a tilted end
// carries the tilt on. The kinds compute a position and an up for s = 0..1, and Sample derives the
// forward from the positions.
PiecePath LayOut(const TrackPiece& piece, const Frame& at) {
    PiecePath out;
    const Vector3 P = at.p, f = at.f, u = at.u, r = at.r();
    const float L = std::max(piece.length, 1.f);
    switch (piece.kind) {
        case TrackPieceKind::Straight:
        case TrackPieceKind::Tube:
        case TrackPieceKind::Landing:
        case TrackPieceKind::Finish:
            // One segment for each 8 m begun: 70 m gives ceil(8.75) = 9 segments and 10 frames.
            out.frames = Sample(static_cast<int>(std::ceil(L / 8.f)), [&](float s) { return P + f * (L * s); },
                                [&](float) { return u; });
            break;
        case TrackPieceKind::CurveLeft:
        case TrackPieceKind::CurveRight: {
            float sign = piece.kind == TrackPieceKind::CurveRight ? 1.f : -1.f;
            // A radius no smaller than the width keeps the inner edge at least half a width from
            // the centre of the turn, so the road cannot fold over itself there.
            float turn = std::clamp(piece.angle, 1.f, 360.f), R = std::max(piece.radius, piece.width);
            // The centre lies R to the right for a right curve and R to the left for a left one;
            // the path is the start point turned about it. A 90 degree turn gets 12 segments.
            Vector3 C = P + r * (sign * R);
            out.frames = Sample(
                static_cast<int>(std::ceil(turn / 7.5f)),
                [&](float s) { return C + Quat::AngleAxis(sign * turn * s, u) * (P - C); },
                [&](float s) {
                    // The bank has to roll about the direction of travel at s, so the forward is
                    // turned first. sin(PI * s) is 0 at both ends, which lets the curve join its
                    // neighbours without a roll.
                    Vector3 fwd = Quat::AngleAxis(sign * turn * s, u) * f;
                    // Banked toward the inside, most at the middle.
                    return Quat::AngleAxis(-sign * piece.bank * std::sin(Mathf::PI * s), fwd) * u;
                });
            break;
        }
        case TrackPieceKind::RampUp: {
            float h = piece.height;
            // The height follows 3s² - 2s³, whose slope is 0 at both ends, so the ramp starts and
            // ends along f. It is steepest halfway, at 1.5 * h / L: 10 m over 60 m gives 0.25. A
            // negative height makes a descent.
            out.frames = Sample(static_cast<int>(std::ceil(L / 4.f)),
                                [&](float s) { return P + f * (L * s) + u * (h * (3 * s * s - 2 * s * s * s)); },
                                [&](float) { return u; });
            break;
        }
        case TrackPieceKind::Jump: {
            // The lower bound of 3 degrees also keeps `a` above zero, since the next line divides
            // by it.
            float a = std::clamp(piece.pitch, 3.f, 45.f) * kDeg, gap = std::max(piece.gap, 0.f);
            // The kicker is an arc of length L that climbs to the angle a; Rk is its radius, and
            // (xk, yk) is the lip seen from P. For L = 20 and 30 degrees, Rk is about 38.2, xk
            // 19.1 and yk 5.1.
            float Rk = L / a, xk = Rk * std::sin(a), yk = Rk * (1 - std::cos(a)), ta = std::tan(a);
            int nk = static_cast<int>(std::ceil(L / 3.f)), na = std::max(1, static_cast<int>(std::ceil(gap / 3.f)));
            auto kick = Sample(nk, [&](float s) { return P + f * (Rk * std::sin(a * s)) + u * (Rk * (1 - std::cos(a * s))); },
                               [&](float) { return u; });
            // The flight is a parabola that leaves the lip at slope ta and is back at lip height
            // after `gap`, now falling at the same slope. Its top is gap * ta / 4 above the lip,
            // about 2.9 m for a 20 m gap at 30 degrees. Without a gap the quadratic term is left
            // out to avoid 0 / 0.
            auto air = Sample(na, [&](float s) {
                float x = gap * s;
                return P + f * (xk + x) + u * (yk + x * ta - (gap > 0 ? x * x * ta / gap : 0.f));
            }, [&](float) { return u; });
            // The kicker mirrored: phi runs from a down to 0, so the ramp meets the flight at its
            // slope and ends level at the height of P.
            auto land = Sample(nk, [&](float s) {
                float phi = a * (1 - s);
                return P + f * (xk + gap + Rk * (std::sin(a) - std::sin(phi))) + u * (yk - Rk * (std::cos(phi) - std::cos(a)));
            }, [&](float) { return u; });
            Append(out.frames, kick);
            // Taken after the append, because Append may drop frames; the last index is then the
            // lip. landStart works likewise and equals kickEnd when there is no gap.
            size_t kickEnd = out.frames.size() - 1;
            Append(out.frames, air);
            size_t landStart = out.frames.size() - 1;
            Append(out.frames, land);
            // Percents count segments, not metres. With L = 20 and gap = 20 each of the three runs
            // has 7 segments, so kickTo is 7/21 and landFrom 14/21.
            double segments = static_cast<double>(out.frames.size() - 1);
            out.kickTo = kickEnd / segments;
            out.landFrom = landStart / segments;
            break;
        }
        case TrackPieceKind::Loop: {
            // The loop drifts sideways by the road's width plus 2 m, so the way out passes beside
            // the way in with 2 m between their edges.
            float R = std::max(piece.radius, 4.f), shift = piece.width + 2.f;
            // The drift grows with t - sin(t), whose rate is 0 at both ends, so the loop is
            // entered and left straight along f.
            out.frames = Sample(64, [&](float s) {
                float t = 2 * Mathf::PI * s;
                return P + f * (R * std::sin(t)) + u * (R * (1 - std::cos(t))) + r * (shift * (t - std::sin(t)) / (2 * Mathf::PI));
            }, [&](float s) {
                float t = 2 * Mathf::PI * s;
                // Up points at the loop's centre: u at the bottom, -f a quarter of the way round
                // and -u at the top.
                return -f * std::sin(t) + u * std::cos(t);
            });
            break;
        }
        case TrackPieceKind::WallRide: {
            float roll = std::clamp(piece.angle, 0.f, 100.f) * kDeg, half = piece.width / 2;
            // The roll swells from 0 to its full value at s = 0.5 and back, with no sudden change
            // at either end, so the neighbouring pieces meet a flat road.
            auto rho = [roll](float s) { return roll * (1 - std::cos(2 * Mathf::PI * s)) / 2; };
            // The road turns about its right edge, so its middle rises onto the wall.
            out.frames = Sample(static_cast<int>(std::ceil(L / 3.f)), [&](float s) {
                // At a roll of 90 degrees a 14 m wide road has its middle 7 m to the right and 7 m
                // up, while the right edge stays on its line.
                return P + f * (L * s) + r * (half * (1 - std::cos(rho(s)))) + u * (half * std::sin(rho(s)));
            }, [&](float s) { return u * std::cos(rho(s)) + r * std::sin(rho(s)); });
            break;
        }
        case TrackPieceKind::Spiral:
            out.spiral = true;  // laid out by TrackSplineComputerSpiral in BuildPiece
            break;
        case TrackPieceKind::ArenaFloor:
        case TrackPieceKind::CrowdStand:
            // Props have no path; BuildTrack places them and moves on before it would call this.
            break;
    }
    return out;
}

// A mesh shared by several filters counts once for each of them, as three indices make one
// triangle.
int CountTriangles(const SceneObject& root) {
    int n = 0;
    for (auto* filter : root.GetComponentsInChildren<MeshFilter>(true))
        if (filter->sharedMesh) n += static_cast<int>(filter->sharedMesh->triangles().size() / 3);
    return n;
}

void SetLayerRecursive(SceneObject& o, int layer) {
    o.layer = layer;
    for (auto* c : o.transform().children()) SetLayerRecursive(c->sceneObject(), layer);
}

// The spiral piece: points on a helix around the travel axis, tilted so that it leaves the last
// piece along its forward; it ends facing the same way, shifted along the axis.
void LaySpiral(const TrackPiece& piece, const Frame& at, SceneObject& pieceObject, SplineComputer& path) {
    const float delta = 15.f;
    float R = std::max(piece.radius, 3.f);
    int turns = std::clamp(piece.turns, 1, 8);
    int steps = static_cast<int>(360.f / delta) * turns;
    // `length` is the advance along the axis for one whole turn, not for the piece: length 24
    // gives 1 m a step, and 3 turns advance 72 m.
    float hf = std::max(piece.length, 4.f) / (360.f / delta);
    // The angle between the axis and the helix's direction, from the sideways and the axial part
    // of one step. With R = 5 and hf = 1 these are about 1.31 and 1, so the axis is turned by
    // about 53 degrees.
    float psi = std::atan2(-R * delta * kDeg, hf);
    Vector3 axis = Quat::AngleAxis(psi * Mathf::Rad2Deg, at.u) * at.f;
    // The helix leaves its first point along x * R * delta + axis * hf: that has to be the track's forward.
    Vector3 tangent = glm::cross(at.u, axis) * (R * delta * kDeg) + axis * hf;
    // The sign of psi depends on which way the helix winds. If the resulting tangent is more than
    // about 8 degrees off the track's forward, the axis is turned the other way instead.
    if (glm::dot(glm::normalize(tangent), at.f) < 0.99f) axis = Quat::AngleAxis(-psi * Mathf::Rad2Deg, at.u) * at.f;
    auto* layout = SceneObject::Create("spiral", &pieceObject.transform());
    // The centre sits R above the start, so that the lowest point of the circle, at the start
    // angle of -90 degrees, falls on at.p.
    layout->transform().SetPositionAndRotation(at.p + at.u * R, Quat::LookRotation(axis, at.u));
    auto* spiral = layout->AddComponent<TrackSplineComputerSpiral>();
    spiral->splineComputer = Ref<SplineComputer>(path);
    spiral->radius = R;
    spiral->heightFallOff = hf;
    spiral->startAngle = -90.f;
    spiral->deltaAngle = delta;
    // The point count has to be in place before OnValidate runs; one more than the steps, so 3
    // turns make 73 points. The positions are read back afterwards.
    path.spline.SetPoints(std::vector<SplinePoint>(static_cast<size_t>(steps) + 1));
    spiral->OnValidate();
    // Handles along the helix's own direction, so the curve leaves and enters straight pieces cleanly.
    std::vector<SplinePoint> pts = path.spline.points();
    const Transform& t = layout->transform();
    float step = glm::length(Vector3(R * delta * kDeg, 0, hf));
    for (size_t k = 0; k < pts.size(); ++k) {
        float a = (-90.f + static_cast<float>(k) * delta) * kDeg;
        // The derivative of the helix in the layout's local axes, turned into world space because
        // the points are kept there. At the first point, a = -90 degrees, it is x * R * delta + z
        // * hf.
        Vector3 dir = glm::normalize(t.TransformDirection({-std::sin(a) * R * delta * kDeg, std::cos(a) * R * delta * kDeg, hf}));
        pts[k].tangent = pts[k].position - dir * (step / 3.f);
        pts[k].tangent2 = pts[k].position + dir * (step / 3.f);
    }
    // The new handles replace the ones the points came with, so the points are set again after the
    // type.
    path.spline.SetType(SplineType::Bezier);
    path.spline.SetPoints(std::move(pts));
}

}  // namespace

// These names are both the "kind" words of the level files and part of the piece objects' names,
// so renaming one makes existing files fail to load.
const char* TrackPieceKindName(TrackPieceKind kind) {
    switch (kind) {
        case TrackPieceKind::Straight: return "straight";
        case TrackPieceKind::CurveLeft: return "curveLeft";
        case TrackPieceKind::CurveRight: return "curveRight";
        case TrackPieceKind::RampUp: return "rampUp";
        case TrackPieceKind::Jump: return "jump";
        case TrackPieceKind::Landing: return "landing";
        case TrackPieceKind::Loop: return "loop";
        case TrackPieceKind::WallRide: return "wallRide";
        case TrackPieceKind::Tube: return "tube";
        case TrackPieceKind::Spiral: return "spiral";
        case TrackPieceKind::Finish: return "finish";
        case TrackPieceKind::ArenaFloor: return "arenaFloor";
        case TrackPieceKind::CrowdStand: return "crowdStand";
    }
    return "straight";
}

// One material made on the first call and shared by every caller; changing it through the pointer
// changes it for each track that uses it.
const std::shared_ptr<PhysicMaterial>& TrackPhysicMaterial() {
    static const std::shared_ptr<PhysicMaterial> material = [] {
        auto m = std::make_shared<PhysicMaterial>("Track");
        m->staticFriction = 0.6f;
        m->dynamicFriction = 0.5f;
        return m;
    }();
    return material;
}

// Out-of-range numbers do not stop a build: they are replaced and, for pieces, logged. With no
// pieces the start and the finish fall together, 12 wide and with piece -1.
BuiltTrack BuildTrack(const TrackDescription& description, Transform* parent) {
    BuiltTrack built;
    const int trackLayer = GameLayers::Track;
    auto* root = SceneObject::Create(description.name, parent);
    // Built inactive, so colliders start with their meshes in place.
    root->SetActive(false);
    root->transform().SetPositionAndRotation(Vector3(0.f), Quat::identity);
    built.root = root;
    auto* markers = SceneObject::Create("Markers", &root->transform());
    auto* waypoints = root->AddComponent<WaypointsPath>();
    built.path = waypoints;

    Frame at;
    at.p = description.start;
    // A coordinate that is not finite or lies too far out goes to 0 on its own; the other two are
    // kept.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(at.p[k]) || std::abs(at.p[k]) > kMaxStart) at.p[k] = 0.f;
    // fmod keeps the sign and the heading: 725 becomes 5, and -450 becomes -90.
    float yaw = std::isfinite(description.yaw) ? std::fmod(description.yaw, 360.f) : 0.f;
    at.f = Quat::AngleAxis(yaw, Vector3(0, 1, 0)) * Vector3(0, 0, 1);
    at.u = Vector3(0, 1, 0);
    float width = description.pieces.empty() ? 12.f : description.pieces.front().width;
    built.start = MarkerAt(at, width, -1);
    bool finishSet = false;
    track::KitContext kit;
    kit.trackLayer = trackLayer;
    kit.material = TrackPhysicMaterial();

    for (size_t i = 0; i < description.pieces.size(); ++i) {
        std::string changed;
        TrackPiece piece = Clamped(description.pieces[i], changed);
        if (!changed.empty())
            LogWarning(std::string("Track ") + description.name + ": piece " + std::to_string(i) + " out of range: " + changed);
        char label[64];
        std::snprintf(label, sizeof label, "%02zu %s", i, TrackPieceKindName(piece.kind));
        auto* pieceObject = SceneObject::Create(label, &root->transform());
        built.pieces.push_back(pieceObject);
        if (piece.kind == TrackPieceKind::ArenaFloor || piece.kind == TrackPieceKind::CrowdStand) {
            // The offset is measured in the current frame: x to the right, y up, z forward.
            Vector3 pos = at.p + at.r() * piece.offset.x + at.u * piece.offset.y + at.f * piece.offset.z;
            Frame place = at;
            place.p = pos;
            track::BuildProp(kit, piece, place, *pieceObject);
            // Skips the rest of the loop, so a prop adds no spline, no length and no checkpoint,
            // and the next piece starts where this one would have.
            continue;
        }
        auto* path = pieceObject->AddComponent<SplineComputer>();
        float spacing = description.followSpacing;
        // Zero, negative and non-finite spacings fall back to 1; the others are clamped.
        path->sampleSpacing = std::isfinite(spacing) && spacing > 0.f ? std::clamp(spacing, kMinSpacing, kMaxSpacing) : 1.f;
        PiecePath layout = LayOut(piece, at);
        if (layout.spiral) {
            LaySpiral(piece, at, *pieceObject, *path);
        } else {
            path->spline.SetType(SplineType::Bezier);
            path->spline.SetPoints(ToBezier(layout.frames));
        }
        // The order of this list is the order of the drive, so it must follow the pieces.
        waypoints->splineComputers.push_back(Ref<SplineComputer>(path));
        // For anything but a jump both values keep their default of 1.0.
        track::PieceRange range{layout.kickTo, layout.landFrom};
        track::BuildPieceMeshes(kit, piece, range, *pieceObject, *path);

        // Read from the spline and not from layout.frames, which are empty for a spiral.
        SplineSample end = path->spline.Evaluate(1.0);
        Frame next{end.position, end.forward, end.up};
        if (piece.kind == TrackPieceKind::Finish) {
            // The finish lies in the middle of its piece by distance. Percent does not run evenly
            // with metres, so half the length is converted first. With several finish pieces the
            // last one wins.
            SplineSample mid = path->spline.Evaluate(path->spline.PercentAtDistance(path->CalculateLength() / 2));
            built.finish = MarkerAt({mid.position, mid.forward, mid.up}, piece.width, static_cast<int>(i));
            finishSet = true;
        }
        // A checkpoint stands at the end of its piece, not at its start.
        if (piece.checkpoint) built.checkpoints.push_back(MarkerAt(next, piece.width, static_cast<int>(i)));
        built.length += path->CalculateLength();
        // The next piece starts level with this one's end; the end of every piece is level already.
        at = next;
        width = piece.width;
    }
    // Without a finish piece the end of the path serves, with the width of the last piece that has
    // one.
    if (!finishSet) built.finish = MarkerAt(at, width, static_cast<int>(description.pieces.size()) - 1);

    auto marker = [&](const std::string& name, const TrackMarker& m) {
        auto* o = SceneObject::Create(name, &markers->transform());
        o->transform().SetPositionAndRotation(m.position, m.rotation);
    };
    marker("Start", built.start);
    for (size_t k = 0; k < built.checkpoints.size(); ++k) marker("Checkpoint " + std::to_string(k + 1), built.checkpoints[k]);
    marker("Finish", built.finish);

    // Needs the splines of the whole track, so it comes after the loop; the list is copied right
    // after it is gathered.
    waypoints->GetFollowPoints();
    built.followPoints = waypoints->pointsFollowList;
    // Runs once the last object exists, and overrides the layers set while the pieces were built.
    SetLayerRecursive(*root, trackLayer);
    built.triangleCount = CountTriangles(*root);
    root->SetActive(true);
    return built;
}

}  // namespace content

namespace content {
namespace {

// A number within lo..hi, read as a double so that no value can overflow the float it lands in.
// Empty when absent or fine; else the reason.
std::string ReadNumber(const nlohmann::json& j, const char* key, double lo, double hi, float& out) {
    // An absent key leaves `out` as it was, so the field keeps its default.
    if (!j.contains(key)) return {};
    const auto& v = j[key];
    if (!v.is_number()) return std::string("\"") + key + "\" is not a number";
    double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        return std::string("\"") + key + "\" " + Number(d) + " is not within " + Number(lo) + ".." + Number(hi);
    out = static_cast<float>(d);
    return {};
}

// The limit holds for each axis by itself. A bad later element leaves the earlier ones already
// written, which is why callers pass fields of local objects they drop on failure.
bool ReadVector(const nlohmann::json& j, eng::Vector3& out, double limit) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        double d = j[i].get<double>();
        if (!std::isfinite(d) || std::abs(d) > limit) return false;
        out[static_cast<int>(i)] = static_cast<float>(d);
    }
    return true;
}

bool ReadColor(const nlohmann::json& j, eng::Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // With three numbers the alpha stays 1. `out` is written only after each element has passed.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        double d = j[i].get<double>();
        if (!std::isfinite(d) || d < 0 || d > 16) return false;  // room for bright (HDR) colours
        c[i] = static_cast<float>(d);
    }
    out = eng::Color(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace

// Stops at the first error and leaves `out` untouched then. Keys it does not look for, such as
// "sky" or "triggers", are passed over.
bool TrackDescriptionFromJson(const nlohmann::json& json, TrackDescription& out, std::string& error) {
    if (!json.is_object()) {
        error = "a track is a JSON object";
        return false;
    }
    TrackDescription d;
    if (json.contains("name")) {
        if (!json["name"].is_string()) return error = "\"name\" is not a string", false;
        d.name = json["name"].get<std::string>();
    }
    // Built after the name is read, so later errors read like: level "Track 3": piece 2: no
    // "kind".
    const std::string level = "level \"" + d.name + "\": ";
    auto fail = [&](const std::string& why) {
        error = level + why;
        return false;
    };
    if (json.contains("start") && !ReadVector(json["start"], d.start, kMaxStart))
        return fail("\"start\" is not [x, y, z] within " + Number(kMaxStart) + " m");
    if (auto why = ReadNumber(json, "yaw", -3600, 3600, d.yaw); !why.empty()) return fail(why);
    if (auto why = ReadNumber(json, "spacing", kMinSpacing, kMaxSpacing, d.followSpacing); !why.empty()) return fail(why);
    if (!json.contains("pieces") || !json["pieces"].is_array()) return fail("\"pieces\" is missing or not a list");
    for (size_t i = 0; i < json["pieces"].size(); ++i) {
        const auto& p = json["pieces"][i];
        std::string where = "piece " + std::to_string(i) + ": ";
        if (!p.is_object() || !p.contains("kind") || !p["kind"].is_string()) return fail(where + "no \"kind\"");
        TrackPiece piece;
        std::string kind = p["kind"].get<std::string>();
        bool known = false;
        // Walks the enum by number, so CrowdStand has to stay the last kind and the values have to
        // run on without gaps.
        for (int k = 0; k <= static_cast<int>(TrackPieceKind::CrowdStand); ++k)
            if (kind == TrackPieceKindName(static_cast<TrackPieceKind>(k))) piece.kind = static_cast<TrackPieceKind>(k), known = true;
        if (!known) return fail(where + "unknown kind \"" + kind + "\"");
        for (const PieceLimit& l : kPieceLimits)
            if (auto why = ReadNumber(p, l.key, l.lo, l.hi, piece.*l.field); !why.empty()) return fail(where + why);
        if (p.contains("turns")) {
            // A JSON 2.0 counts as a floating-point number and is refused; 2 is accepted.
            if (!p["turns"].is_number_integer()) return fail(where + "\"turns\" is not a whole number");
            // Going through a float loses nothing, as 1..8 are exact in it.
            float turns = 1;
            if (auto why = ReadNumber(p, "turns", 1, kMaxTurns, turns); !why.empty()) return fail(where + why);
            piece.turns = static_cast<int>(turns);
        }
        if (p.contains("offset") && !ReadVector(p["offset"], piece.offset, kMaxOffset))
            return fail(where + "\"offset\" is not [x, y, z] within " + Number(kMaxOffset) + " m");
        for (auto [key, slot] : {std::pair{"colorA", &piece.colorA}, std::pair{"colorB", &piece.colorB}}) {
            if (!p.contains(key)) continue;
            eng::Color c;
            if (!ReadColor(p[key], c)) return fail(where + "\"" + key + "\" is not [r, g, b, a] within 0..16");
            *slot = c;
        }
        if (p.contains("surface")) {
            static const std::pair<const char*, TrackSurface> surfaces[] = {
                {"asphaltWall", TrackSurface::AsphaltWall}, {"asphaltFence", TrackSurface::AsphaltFence},
                {"metal", TrackSurface::Metal},             {"rainbow", TrackSurface::Rainbow},
                {"gutter", TrackSurface::Gutter},           {"dotted", TrackSurface::Dotted},
                {"tube", TrackSurface::Tube}};
            bool found = false;
            // A value that is not a string skips the search and ends in the same error as an
            // unknown name.
            if (p["surface"].is_string())
                for (auto [name, value] : surfaces)
                    if (p["surface"].get<std::string>() == name) piece.surface = value, found = true;
            if (!found) return fail(where + "unknown \"surface\"");
        }
        if (p.contains("checkpoint")) {
            if (!p["checkpoint"].is_boolean()) return fail(where + "\"checkpoint\" is not true or false");
            piece.checkpoint = p["checkpoint"].get<bool>();
        }
        d.pieces.push_back(piece);
    }
    // Handed over in one move after the last piece has passed, so the caller gets a whole track or
    // none.
    out = std::move(d);
    return true;
}

}  // namespace content
