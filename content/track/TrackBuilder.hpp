#pragma once
// Track builder: turns a short list of pieces into a stunt track.
//
//   content::TrackDescription d;
//   d.name = "DriveTest";
//   d.pieces = {
//       {.kind = content::TrackPieceKind::Straight, .length = 60},
//       {.kind = content::TrackPieceKind::CurveRight, .angle = 90, .radius = 40, .bank = 20},
//       {.kind = content::TrackPieceKind::Jump, .length = 12, .gap = 18},
//       {.kind = content::TrackPieceKind::Landing, .length = 30, .checkpoint = true},
//       {.kind = content::TrackPieceKind::Loop, .radius = 12},
//       {.kind = content::TrackPieceKind::WallRide, .length = 60, .angle = 90},
//       {.kind = content::TrackPieceKind::Finish, .length = 30},
//   };
//   content::BuiltTrack track = content::BuildTrack(d);       // in the active scene, or under a parent
//   // track.root, track.followPoints, track.start, track.checkpoints, track.finish
//
// Pieces follow each other: each starts where the last one ended, facing the same way. Fields a
// kind does not use are ignored (see TrackPieceKind). The track root holds one child per piece
// ("00 Straight", "01 CurveRight", ...), each with its path (eng::SplineComputer, world space) and its
// meshes; a WaypointsPath on the root lists every piece's path in order and holds the baked follow
// points. Every object of the track is on layer "Track"; every driving surface, wall and fence has a
// triangle MeshCollider with the shared "Track" physic material. The road's surface is at the path
// (y = 0 of the piece's frame), the path runs along the middle of the road. The track starts and
// ends level. "Markers" under the root holds empty objects "Start", "Checkpoint N" and "Finish" with the
// same poses as BuiltTrack's, for a level template to place its volumes.
//
// From JSON (a level file): {"name": "...", "start": [x, y, z], "yaw": 0, "spacing": 1,
//   "pieces": [{"kind": "straight", "length": 60}, {"kind": "curveRight", "angle": 90, ...}, ...]}
// with the kinds' names as below in lower camel case and the TrackPiece field names as keys;
// colours as [r, g, b, a]; "surface" one of "asphaltWall", "asphaltFence", "metal", "rainbow",
// "gutter", "dotted", "tube".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"
#include "game/vehicle/FollowPoint.hpp"

namespace eng {
class SceneObject;
class Transform;
class PhysicMaterial;
}  // namespace eng
class WaypointsPath;

namespace content {

enum class TrackPieceKind {
    Straight,    // asphalt with walls: length
    CurveLeft,   // asphalt with fences: angle (degrees turned), radius, bank (degrees at the middle)
    CurveRight,
    RampUp,      // metal track rising `height` (negative: falling) over `length`, level at both ends
    Jump,        // gutter kicker of `length` at `pitch` degrees, a `gap` with no road, a landing ramp
    Landing,     // wide target platform of `length`
    Loop,        // rainbow metal loop of `radius`, shifted sideways by width + 2 so the exit passes the entry
    WallRide,    // dotted track of `length` rolling up to `angle` degrees (90: a wall) and back
    Tube,        // road inside a tube of diameter `width`, `length` long
    Spiral,      // gutter corkscrew of `radius` around the travel axis, `turns` turns, `length` per turn
    Finish,      // platform with side blocks, `length`; the finish marker is at its middle
    ArenaFloor,  // ring-and-bar floor (MeshGen) at `offset`; does not move the track on
    CrowdStand,  // half-circle crowd stand (CrowdPP) of `radius` at `offset`; does not move the track on
};

// The road a piece is made of; Auto is the kind's own (see TrackPieceKind). Platforms, arena
// floors and crowd stands always keep theirs.
enum class TrackSurface { Auto, AsphaltWall, AsphaltFence, Metal, Rainbow, Gutter, Dotted, Tube };

struct TrackPiece {
    TrackPieceKind kind = TrackPieceKind::Straight;
    float length = 40.f;
    float width = 12.f;
    float angle = 90.f;
    float radius = 30.f;
    float bank = 0.f;
    float height = 6.f;
    float gap = 16.f;
    float pitch = 18.f;
    int turns = 1;
    // ArenaFloor and CrowdStand: where, in the frame at the piece's start (x right, y up, z forward).
    eng::Vector3 offset{0.f};
    // The piece's two colours; each kind has its own when not set.
    std::optional<eng::Color> colorA, colorB;
    // A checkpoint marker at the end of this piece.
    bool checkpoint = false;
    TrackSurface surface = TrackSurface::Auto;
};

struct TrackDescription {
    std::string name = "Track";
    eng::Vector3 start{0.f};
    float yaw = 0.f;  // degrees; 0 runs along +z
    float followSpacing = 1.f;  // metres between follow points
    std::vector<TrackPiece> pieces;
};

struct TrackMarker {
    eng::Vector3 position{0.f};  // on the road, at the middle
    eng::Quaternion rotation{1.f, 0.f, 0.f, 0.f};  // forward along the track, up = the road's up
    float width = 0.f;           // of the road there
    int pieceIndex = -1;         // the piece it ends (start: -1)
};

struct BuiltTrack {
    eng::SceneObject* root = nullptr;
    WaypointsPath* path = nullptr;
    std::vector<eng::SceneObject*> pieces;  // one per TrackPiece
    std::vector<FollowPoint> followPoints;
    TrackMarker start;
    std::vector<TrackMarker> checkpoints;
    TrackMarker finish;  // the middle of the last Finish piece, else the end of the track
    float length = 0.f;  // along the path
    int triangleCount = 0;
};

// Builds the track (in the active scene when parent is null). Never fails: a piece with impossible
// values is clamped to something drivable and logged.
BuiltTrack BuildTrack(const TrackDescription& description, eng::Transform* parent = nullptr);

// Reads a description; false (and a reason) on a malformed one.
bool TrackDescriptionFromJson(const nlohmann::json& json, TrackDescription& out, std::string& error);
const char* TrackPieceKindName(TrackPieceKind kind);

// The material every track collider shares.
const std::shared_ptr<eng::PhysicMaterial>& TrackPhysicMaterial();

}  // namespace content
