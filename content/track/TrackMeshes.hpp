#pragma once
#include <memory>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Mesh;
class Texture2D;
}  // namespace eng

// Sample meshes of the track pieces. Every spline sample runs along +z over 0..1 (one copy) with x
// to the right and y up, its driving surface (if any) at y = 0.
namespace content::trackmeshes {

// Vertex lists for authoring meshes in code; front faces wind clockwise seen from the normal side.
struct MeshBuilder {
    std::vector<eng::Vector3> vertices, normals;
    std::vector<eng::Vector2> uvs;
    std::vector<std::vector<int>> subMeshes{1};

    int Vertex(eng::Vector3 p, eng::Vector3 n, eng::Vector2 uv);
    // Orients the triangle to face the side its vertices' normals point to.
    void Triangle(int a, int b, int c, int subMesh = 0);
    void Quad(int a, int b, int c, int d, int subMesh = 0);
    // A flat quad of four new vertices sharing one normal.
    void FlatQuad(eng::Vector3 a, eng::Vector3 b, eng::Vector3 c, eng::Vector3 d, eng::Vector3 n,
                  eng::Vector2 uvScale = {1, 1}, int subMesh = 0);
    std::shared_ptr<eng::Mesh> Build(const char* name, bool tangents = true);
};

// Road slab, x -1..1, top at 0, 0.4 thick.
std::shared_ptr<eng::Mesh> RoadSurface();
// Skirts under both road edges, x = -1 and 1, from the road down 1.2.
std::shared_ptr<eng::Mesh> RoadSides();
// Kerb strip along a road edge, x -0.5..0.5, 0.12 high.
std::shared_ptr<eng::Mesh> RoadEdge();
// The asphalt wall: 36 vertices, nine vertical faces in pairs of (bottom, top) vertices, with
// 16, 17, 34 and 35 on the start face and 1, 2, 19 and 20 on the end face; x 0..0.5 (0 faces the
// road), bottom at -0.4, top at 1.
std::shared_ptr<eng::Mesh> AsphaltWall();
// Fence panel (x -0.05..0.05, 1.2 high), its top bar, and the invisible collider strip.
std::shared_ptr<eng::Mesh> FencePanel();
std::shared_ptr<eng::Mesh> FenceBar();
std::shared_ptr<eng::Mesh> FenceCollider();
// Metal plate with raised rims, x -1..1.
std::shared_ptr<eng::Mesh> MetalTrack();
// U-shaped gutter, x -1..1, sides rising to 0.8.
std::shared_ptr<eng::Mesh> Gutter();
// Thin surface of the dotted track and one round bar beside it.
std::shared_ptr<eng::Mesh> DottedSurface();
std::shared_ptr<eng::Mesh> DottedBar();
// Inside of a tube of radius 1 whose bottom is at y = 0 (the road), 24 sides.
std::shared_ptr<eng::Mesh> TubeSurface();
// A ring around a tube of radius 1 (centre at y = 1), 0.2 along z.
std::shared_ptr<eng::Mesh> TubeRing();
// Outer shell of the tube.
std::shared_ptr<eng::Mesh> TubeShell();
// Platforms, x -0.5..0.5, z 0..1, top at 0: the target platform in four sub-meshes (deck, rim,
// inner ring, outer ring), the group platform's deck and its side blocks.
std::shared_ptr<eng::Mesh> TargetPlatform();
std::shared_ptr<eng::Mesh> PlatformDeck();
std::shared_ptr<eng::Mesh> PlatformSide();
// A unit box centred at the origin (bars of the arena floor and the crowd stand).
std::shared_ptr<eng::Mesh> Box();
// Flat ground.
std::shared_ptr<eng::Mesh> Ground(float size);

// Mask textures: red is the mix of _ColorA (0) and _ColorB (1).
std::shared_ptr<eng::Texture2D> StripeMask();
std::shared_ptr<eng::Texture2D> DotMask();
std::shared_ptr<eng::Texture2D> CheckerMask();
// A bumpy normal map (tangent space).
std::shared_ptr<eng::Texture2D> BumpMap();

}  // namespace content::trackmeshes
