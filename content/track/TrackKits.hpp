#pragma once
#include <memory>

#include "content/track/TrackBuilder.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class SceneObject;
class SplineComputer;
class PhysicMaterial;
}  // namespace eng

// The meshes, material controls and colliders of each kind of track piece.
namespace content::track {

struct Frame {
    eng::Vector3 p{0.f}, f{0.f, 0.f, 1.f}, u{0.f, 1.f, 0.f};
    eng::Vector3 r() const { return glm::cross(u, f); }
};

struct KitContext {
    int trackLayer = 0;
    std::shared_ptr<eng::PhysicMaterial> material;
};

// Jump: the road covers 0..kickTo and landFrom..1 of the piece's path.
struct PieceRange {
    double kickTo = 1.0, landFrom = 1.0;
};

// Adds the piece's meshes under pieceObject along its path and builds them.
void BuildPieceMeshes(const KitContext& kit, const TrackPiece& piece, const PieceRange& range,
                      eng::SceneObject& pieceObject, eng::SplineComputer& path);
// Arena floor and crowd stand at a pose.
void BuildProp(const KitContext& kit, const TrackPiece& piece, const Frame& at, eng::SceneObject& pieceObject);

}  // namespace content::track
