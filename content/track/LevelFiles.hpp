#pragma once
// Level files: one JSON file a level under content/levels/, "track-NN.json" and "ramp-NN.json",
// read in name order (level 1 first). A level designer changes a level there without touching code.
//
//   {"name": "Track 3",
//    "sky": {"top": [r, g, b, a], "horizon": [...], "ground": [...], "sun": [pitch, yaw, roll]},
//    "layout": {"carPlaceRadius": 90, ...},            // optional: start layout settings
//    "pieces": [{"kind": "straight", "length": 70, "width": 14}, ...],
//    "triggers": [{"kind": "boostPad", "at": 120}, {"kind": "slowdown", "at": 300, "maxSpeed": 14}]}
//
// Trigger kinds: "boostPad" (length, maxSpeed in km/h), "slowdown" (length, maxSpeed in m/s, needed),
// "gravityBlend" and "steerHelper" (length, active), "spin" (piece, axis "pitch" | "yaw" | "roll",
// clockwise, turns, timeBias, againstCollider). Checkpoints, the finish, fall-out planes and
// the slow-downs and helpers every curve, jump, loop, wall ride and spiral needs come with the pieces.
//
// "pieces" are read as in TrackBuilder.hpp; the start straight and the closing finish platform are
// added around them. Positions "at" are metres along the path from the start of the track.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/track/TrackBuilder.hpp"
#include "engine/math/Color.hpp"

namespace content {

struct LevelSky {
    eng::Color top, horizon, ground;
    eng::Vector3 sunEuler{50.f, -30.f, 0.f};
};

// The start layout's settings: Track levels place cars on an arc, Ramp levels on a grid.
struct LevelLayout {
    float characterBackDistance = 24;  // arc
    float characterSpacing = 2;
    float carPlaceRadius = 90;
    float carSpacingAngle = 2.6f;
    float carHorizontalPadding = 3.2f;  // grid
    float carVerticalPadding = 8;
    float characterHorizontalOffset = 2.2f;
    float characterVerticalOffset = 0;
    float carBackOffset = 0;  // both
};

enum class LevelTriggerKind { BoostPad, Slowdown, GravityBlend, SteerHelper, Spin };
enum class LevelSpinAxis { Pitch, Yaw, Roll };

// A level volume beyond those its pieces bring: `at` metres along the path, or, for a spin, on the
// lip of the jump `piece` (counted in the file's pieces from 0).
struct LevelTrigger {
    LevelTriggerKind kind = LevelTriggerKind::BoostPad;
    float at = 0;
    int piece = -1;
    float length = 6;    // along the road
    float maxSpeed = 0;  // slow-down: m/s at its far face; boost pad: a km/h cap (0 = none)
    bool active = true;  // gravity blending and steering helper: the switch while inside
    // Spin: a flip (pitch), flat spin (yaw) or barrel roll, `turns` whole turns, landing square on the
    // piece after the jump (on its surface's normal with againstCollider).
    LevelSpinAxis axis = LevelSpinAxis::Pitch;
    bool clockwise = true;
    float turns = 1;
    float timeBias = 0;
    bool againstCollider = false;
};

// One level of a mode: its track (the start straight and the closing platform included), sky, start
// layout and triggers.
struct TrackLevelDescription {
    std::string file;  // where it was read from
    TrackDescription track;
    LevelSky sky;
    LevelLayout layout;
    std::vector<LevelTrigger> triggers;
};

// Reads a level; false and "field: reason" in `error` on a bad one.
bool LevelDescriptionFromJson(const nlohmann::json& json, TrackLevelDescription& out, std::string& error);

// Reads one file; on a bad one logs one error naming the file and the field, and gives nothing.
std::optional<TrackLevelDescription> ReadLevelFile(const std::filesystem::path& file);

// The good files "<prefix>-*.json" in `folder`, in name order; bad ones are skipped.
std::vector<TrackLevelDescription> ReadLevelFiles(const std::filesystem::path& folder, const std::string& prefix);

}  // namespace content
