/*
 * Gives a track piece its visible meshes and its colliders. BuildPieceMeshes measures the piece's
 * path, settles which road it gets and calls one kit function; BuildProp places the arena floor
 * and crowd stand, which follow no path. A kit function creates child objects with spline
 * generators through Gen, hands renderers, colours, tilings and copy counts to a control
 * component, calls its OnValidate, and uses Finish to build what is left and make the colliders.
 * Sample meshes and textures are shared by all pieces, while materials are created per piece.
 */
#include "content/track/TrackKits.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/track/TrackMeshes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsMesh.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/spline/MeshGenerator.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/modes/trackpieces/ArenaGenerators.hpp"
#include "game/modes/trackpieces/TrackMaterialControl.hpp"
#include "game/modes/trackpieces/TrackAsphaltWallMeshModifier.hpp"
#include "game/modes/trackpieces/TrackMetalRainbowMeshModifier.hpp"
#include "game/modes/trackpieces/TrackTubeRingMeshModifier.hpp"

namespace content::track {
namespace {
using namespace eng;
namespace tm = trackmeshes;
using MeshRef = std::shared_ptr<Mesh>;
using MaterialRef = std::shared_ptr<Material>;

// Sample meshes and textures, made once.
struct Samples {
    // Every piece of every track uses these same objects, so changing one in place would change
    // all roads made from it. Vary a piece through its generator's scale and offset, or through
    // its material.
    MeshRef road = tm::RoadSurface(), sides = tm::RoadSides(), edge = tm::RoadEdge(), wall = tm::AsphaltWall();
    MeshRef fencePanel = tm::FencePanel(), fenceBar = tm::FenceBar(), fenceCollider = tm::FenceCollider();
    MeshRef metal = tm::MetalTrack(), gutter = tm::Gutter(), dotSurface = tm::DottedSurface(), dotBar = tm::DottedBar();
    MeshRef tubeSurface = tm::TubeSurface(), tubeRing = tm::TubeRing(), tubeShell = tm::TubeShell();
    MeshRef target = tm::TargetPlatform(), deck = tm::PlatformDeck(), side = tm::PlatformSide(), box = tm::Box();
    std::shared_ptr<Texture2D> stripes = tm::StripeMask(), dots = tm::DotMask(), checker = tm::CheckerMask(),
                               bump = tm::BumpMap();
};
const Samples& S() {
    // Created on the first call, not at program start, and kept until the program ends.
    static const Samples samples;
    return samples;
}

// The track shader mixes _ColorA and _ColorB by the mask's red and shades with the bump map.
MaterialRef TrackMaterial(const std::shared_ptr<Texture>& mask, Color a, Color b, float shininess = 0.1f) {
    // A new material on each call, so pieces do not share colours. Where a and b are equal, the
    // mix gives that colour whatever the mask holds. Many kits pass white for both and send the
    // piece's real colours through their control component instead.
    auto m = std::make_shared<Material>("Track/Surface");
    m->SetColor("_ColorA", a);
    m->SetColor("_ColorB", b);
    // Without a mask the shader keeps its own default; some kits pass null here and give the mask
    // to the control component.
    if (mask) m->SetTexture("_MaskTex", mask);
    m->SetTexture("_BumpMap", S().bump);
    m->SetFloat("_NormalStrength", 0.35f);
    m->SetFloat("_Shininess", shininess);
    return m;
}

MaterialRef Plain(Color c) {
    auto m = std::make_shared<Material>("Track/Surface");
    // Sets only the single _Color, with no mask, bump map or second colour.
    m->SetColor("_Color", c);
    return m;
}

SceneObject* Obj(const char* name, SceneObject& parent) { return SceneObject::Create(name, &parent.transform()); }

// Adds one generator with one channel that follows the path. Most callers pass a count of 1 and
// let the control component set the real number. The result is not built here, so offset, hooks
// and channel settings can still be changed until OnValidate or Finish.
SplineMesh* Gen(SceneObject* o, SplineComputer& path, const MeshRef& sample, Vector3 scale, int count,
                const MaterialRef& material) {
    o->AddComponent<MeshFilter>();
    // With no material there is no renderer and the mesh stays invisible. The fence colliders rely
    // on this, and Target does too, because it adds its own renderer with several materials.
    if (material) o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    auto* g = o->AddComponent<SplineMesh>();
    g->spline = Ref<SplineComputer>(path);
    auto& c = g->AddChannel(sample, count);
    // The reference from AddChannel is used at once: adding another channel could move the list
    // and leave it dangling.
    c.minScale = scale;
    return g;
}

// Mesh copies along a length, capped so a huge piece costs no more than a long one.
int Copies(float length, float each) {
    // Rounds up, so a copy is never stretched beyond `each`, short of the cap: 60 m at 2 m gives
    // 30 copies, 61 m gives 31. A zero length still gives one copy.
    float n = std::ceil(length / each);
    // Infinity and NaN are caught before the cast, since converting them to int is undefined; they
    // give a single copy.
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, 1.f, 4096.f)) : 1;
}

Color Pick(const std::optional<Color>& c, Color fallback) { return c ? *c : fallback; }

// Builds every generator under the piece that has not been built, then gives the colliders their meshes.
void Finish(const KitContext& kit, SceneObject& pieceObject, const std::vector<SceneObject*>& solid) {
    // Includes inactive children. Generators that OnValidate has already built are skipped, so
    // nothing is built twice. All settings that shape a mesh must be in place before this point.
    for (auto* g : pieceObject.GetComponentsInChildren<SplineMesh>(true))
        if (g->buildCount() == 0) g->Rebuild();
    for (SceneObject* o : solid) {
        auto* filter = o->GetComponent<MeshFilter>();
        auto* generator = o->GetComponent<MeshGenerator>();
        // A generator's own mesh comes first; objects without one, such as a mesh placed straight
        // in a filter, use the filter's.
        std::shared_ptr<Mesh> mesh = generator ? generator->mesh : (filter ? filter->sharedMesh : nullptr);
        // Fewer than three vertices cannot form a triangle, so an empty mesh gets no collider at
        // all.
        if (!mesh || mesh->vertexCount() < 3) continue;
        auto* collider = o->AddComponent<MeshCollider>();
        // The physics mesh is made from the mesh as it is now. A later change to the visible mesh
        // does not reach the collider unless it is converted again.
        collider->SetSharedMesh(ToPhysicsMesh(*mesh));
        // The material comes from the kit, so every collider made here has the same grip and
        // bounce.
        collider->SetSharedMaterial(kit.material);
    }
}

const Color kAsphalt{0.22f, 0.23f, 0.25f, 1}, kAsphaltLine{0.30f, 0.31f, 0.33f, 1};

void AsphaltWall(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path, float length) {
    auto* kitObject = Obj("asphalt", root);
    auto* mpc = kitObject->AddComponent<MPCTrackAsphaltWall>();
    const Samples& s = S();
    auto* surf = Obj("surf", *kitObject);
    Gen(surf, path, s.road, {1, 1, 1}, 1, TrackMaterial(s.stripes, kAsphalt, kAsphaltLine));
    auto* left = Obj("edge_left", *kitObject);
    auto* right = Obj("edge_right", *kitObject);
    auto kerb = TrackMaterial(s.stripes, Color(0.85f, 0.1f, 0.1f, 1), Color::white);
    Gen(left, path, s.edge, {1, 1, 1}, 1, kerb)->channels[0]._applyUvBigScale = true;
    Gen(right, path, s.edge, {1, 1, 1}, 1, kerb)->channels[0]._applyUvBigScale = true;
    auto* wallObject = Obj("wall", *kitObject);
    auto wallMaterial = TrackMaterial(s.stripes, Color::white, Color::white);
    auto* wall = Gen(wallObject, path, s.wall, {1, 1, 1}, 1, wallMaterial);
    wall->channels[0]._applyUvBigScale = true;
    // Makes an object with a filter and a renderer but no generator, so nothing here gives it a
    // mesh. The filter goes to the wall's modifier below. Each call makes its own material, which
    // keeps the two fills' colours independent.
    auto fill = [&](const char* name) {
        auto* o = Obj(name, *kitObject);
        auto* filter = o->AddComponent<MeshFilter>();
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(TrackMaterial(nullptr, Color::white, Color::white));
        return filter;
    };
    auto* modifier = wallObject->AddComponent<TrackAsphaltWallMeshModifier>();
    modifier->fillFirstMeshFilter = Ref<MeshFilter>(fill("fill_first"));
    modifier->fillLastMeshFilter = Ref<MeshFilter>(fill("fill_last"));
    // The hook has to be on the list before OnValidate or Finish builds the wall, or that build
    // would run without it.
    wall->overriders.push_back(Ref<MeshGeneratorHook>(modifier));

    mpc->wallRenderer = Ref<Renderer>(wallObject->GetComponent<Renderer>());
    // Looked up by the names passed to fill above. Rename both places together, because a failed
    // Find would be dereferenced here.
    mpc->fillFirstRenderer = Ref<Renderer>(kitObject->transform().Find("fill_first")->sceneObject().GetComponent<Renderer>());
    mpc->fillLastRenderer = Ref<Renderer>(kitObject->transform().Find("fill_last")->sceneObject().GetComponent<Renderer>());
    // The piece's two colours go to the wall only; road, kerbs and fills keep theirs.
    mpc->wallColorA = Pick(piece.colorA, Color(0.95f, 0.55f, 0.1f, 1));
    mpc->wallColorB = Pick(piece.colorB, Color(0.2f, 0.2f, 0.22f, 1));
    mpc->fillFirstColor = mpc->fillLastColor = Color(0.35f, 0.36f, 0.4f, 1);
    // Width goes through the control here, while the generators keep a scale of 1. A 12 m road
    // gives 12 / 20 = 0.6.
    mpc->scale = piece.width / 20.f;
    mpc->count = Copies(length, 2.f);
    // Tilings grow with the path, so the pattern keeps its size on the ground: 60 m gives 6
    // repeats on the road, 15 on the kerbs and 10 on the wall.
    mpc->surfTiling = length / 10.f;
    mpc->edgeTiling = length / 4.f;
    mpc->wallTiling = length / 6.f;
    mpc->OnValidate();
    // Only the road and the wall collide. Kerbs and fills are for looks, so a wheel rolls over the
    // kerb as if it were flat road.
    Finish(kit, root, {surf, wallObject});
}

void AsphaltCurve(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path, float length) {
    const Samples& s = S();
    // Scales the road sample, and every sideways offset below is measured from it.
    const float half = piece.width / 2;
    auto* kitObject = Obj("asphalt", root);
    auto* mpc = kitObject->AddComponent<MPCTrackAsphaltSurface>();
    auto* surf = Obj("surf", *kitObject);
    Gen(surf, path, s.road, {half, 1, 1}, 1, TrackMaterial(s.stripes, kAsphalt, kAsphaltLine));
    auto kerb = TrackMaterial(s.stripes, Color(0.85f, 0.1f, 0.1f, 1), Color::white);
    auto* left = Obj("edge_left", *kitObject);
    // The kerb keeps its own width and is moved instead of scaled. For a 12 m road its offset is 6
    // - 0.52 = 5.48, just inside the road's edge.
    Gen(left, path, s.edge, {1, 1, 1}, 1, kerb)->offset = {-(half - 0.52f), 0, 0};
    auto* right = Obj("edge_right", *kitObject);
    Gen(right, path, s.edge, {1, 1, 1}, 1, kerb)->offset = {half - 0.52f, 0, 0};
    auto* side = Obj("side", *kitObject);
    Gen(side, path, s.sides, {half, 1, 1}, 1, TrackMaterial(s.stripes, Color::white, Color::white));
    for (auto* o : {surf, left, right, side}) o->GetComponent<SplineMesh>()->channels[0]._applyUvBigScale = true;
    mpc->surfRenderer = Ref<Renderer>(surf->GetComponent<Renderer>());
    mpc->sideRenderer = Ref<Renderer>(side->GetComponent<Renderer>());
    mpc->sideColorA = Pick(piece.colorA, Color(0.15f, 0.45f, 0.9f, 1));
    mpc->sideColorB = Pick(piece.colorB, Color(0.9f, 0.9f, 0.95f, 1));
    // Example for a 90 degree turn of radius 40: the path is about 62.8 m, so this gives 32 copies
    // and the road tiling is about 6.3.
    mpc->count = Copies(length, 2.f);
    mpc->surfTiling = length / 10.f;
    mpc->edgeTiling = length / 4.f;
    mpc->edge2Tiling = length / 6.f;
    mpc->OnValidate();

    auto* fenceObject = Obj("fence", root);
    auto* fence = fenceObject->AddComponent<MPCTrackAsphaltFence>();
    auto fenceMaterial = TrackMaterial(s.checker, Color(0.6f, 0.62f, 0.66f, 1), Color(0.25f, 0.26f, 0.3f, 1));
    auto barMaterial = TrackMaterial(nullptr, Color(0.9f, 0.75f, 0.1f, 1), Color(0.9f, 0.75f, 0.1f, 1), 0.4f);
    // Panel, collider and bar of one side get the same x, so the invisible collider stands where
    // the visible fence does. Passing a null material is what makes the collider parts invisible.
    auto part = [&](const char* name, const MeshRef& sample, const MaterialRef& m, float x) {
        auto* o = Obj(name, *fenceObject);
        auto* g = Gen(o, path, sample, {1, 1, 1}, 1, m);
        g->offset = {x, 0, 0};
        return g;
    };
    // Just outside the road: 6.1 for a width of 12. The left side uses the same value negated.
    float x = half + 0.1f;
    fence->rightFenceSpline = Ref<SplineMesh>(part("right_fence", s.fencePanel, fenceMaterial, x));
    fence->leftFenceSpline = Ref<SplineMesh>(part("left_fence", s.fencePanel, fenceMaterial, -x));
    fence->rightColliderSpline = Ref<SplineMesh>(part("right_collider", s.fenceCollider, nullptr, x));
    fence->leftColliderSpline = Ref<SplineMesh>(part("left_collider", s.fenceCollider, nullptr, -x));
    fence->rightBarSpline = Ref<SplineMesh>(part("right_bar", s.fenceBar, barMaterial, x));
    fence->leftBarSpline = Ref<SplineMesh>(part("left_bar", s.fenceBar, barMaterial, -x));
    fence->maskTiling = {1.f, 1.f};
    // One number for all three keeps panels, bars and collider sections the same length along the
    // path. A 62.8 m turn gives 21.
    fence->count = fence->colliderCount = fence->barCount = Copies(length, 3.f);
    fence->OnValidate();
    // The simple collider meshes stand in for the fence; the detailed panels and bars get no
    // collider, nor do the kerbs and sides.
    Finish(kit, root,
           {surf, &fence->rightColliderSpline->sceneObject(), &fence->leftColliderSpline->sceneObject()});
}

void Metal(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path, float length) {
    const Samples& s = S();
    auto* kitObject = Obj("metal", root);
    auto* mpc = kitObject->AddComponent<MPCMetalTrack>();
    auto* surface = Obj("surface", *kitObject);
    // The material starts white and without a mask, because the mask texture and colours are given
    // to the control component below.
    Gen(surface, path, s.metal, {piece.width / 2, 1, 1}, 1, TrackMaterial(nullptr, Color::white, Color::white, 0.3f))
        ->channels[0]
        ._applyUvBigScale = true;
    mpc->surfaceRenderer = Ref<Renderer>(surface->GetComponent<Renderer>());
    mpc->maskTexture = s.stripes;
    mpc->colorA = Pick(piece.colorA, Color(0.55f, 0.6f, 0.68f, 1));
    mpc->colorB = Pick(piece.colorB, Color(0.2f, 0.75f, 0.35f, 1));
    mpc->count = Copies(length, 2.f);
    mpc->maskTiling = length / 4.f;
    mpc->OnValidate();
    Finish(kit, root, {surface});
}

void Rainbow(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path, float length) {
    const Samples& s = S();
    auto* kitObject = Obj("rainbow", root);
    auto* modifier = kitObject->AddComponent<TrackMetalRainbowMeshModifier>();
    auto* surface = Obj("surface", *kitObject);
    auto* g = Gen(surface, path, s.metal, {piece.width / 2, 1, 1}, 1, TrackMaterial(nullptr, Color::white, Color::white, 0.3f));
    // This component is both the control and a hook in the mesh build, so it must be registered
    // before its OnValidate and before Finish.
    g->overriders.push_back(Ref<MeshGeneratorHook>(modifier));
    modifier->surfaceRenderer = Ref<Renderer>(surface->GetComponent<Renderer>());
    modifier->normalMap = s.bump;
    // The colours are fixed, so the piece's colorA and colorB have no effect on this road.
    modifier->colors = {Color(0.9f, 0.15f, 0.15f, 1), Color(0.95f, 0.55f, 0.1f, 1), Color(0.95f, 0.9f, 0.15f, 1),
                        Color(0.2f, 0.8f, 0.25f, 1),  Color(0.15f, 0.45f, 0.95f, 1), Color(0.5f, 0.2f, 0.85f, 1)};
    modifier->resolution = Copies(length, 2.f);
    modifier->OnValidate();
    Finish(kit, root, {surface});
}

// Lays one run of gutter over the whole path or, for a jump, two runs with a hole between them.
// Both runs are channels of one generator, so they share an object, a material and a collider, and
// the collider has the same hole as the road.
void GutterKit(const KitContext& kit, const TrackPiece& piece, const PieceRange& range, SceneObject& root,
               SplineComputer& path, float length) {
    const Samples& s = S();
    auto* kitObject = Obj("gutter", root);
    auto* mpc = kitObject->AddComponent<MPCGutterTrack>();
    auto* surface = Obj("surface", *kitObject);
    auto* g = Gen(surface, path, s.gutter, {piece.width / 2, 1, 1}, 1, TrackMaterial(nullptr, Color::white, Color::white, 0.25f));
    // By index: the landing's push_back may move the channels.
    g->channels[0]._applyUvBigScale = true;
    bool jump = piece.kind == TrackPieceKind::Jump;
    if (jump) {
        g->channels[0].clipTo = range.kickTo;
        // A copy, not a reference: the landing takes over the sample, scale and UV flag set above,
        // then gets its own range. Nothing is generated between kickTo and landFrom, although the
        // path itself runs on across the gap.
        SplineMesh::Channel landing = g->channels[0];
        landing.clipFrom = range.landFrom;
        landing.clipTo = 1.0;
        g->channels.push_back(landing);
    }
    for (auto& c : g->channels)
        c.count = Copies(path.CalculateLength(c.clipFrom, c.clipTo), 1.5f);
    mpc->surfaceRenderer = Ref<Renderer>(surface->GetComponent<Renderer>());
    mpc->maskTexture = s.stripes;
    mpc->colorA = Pick(piece.colorA, Color(0.95f, 0.75f, 0.1f, 1));
    mpc->colorB = Pick(piece.colorB, Color(0.12f, 0.12f, 0.14f, 1));
    // At least one repeat even on a very short piece: 2 m would give 0.5 and is raised to 1.
    mpc->bumpTiling = {2.f, std::max(1.f, length / 4.f)};
    mpc->maskTiling = std::max(1.f, length / 4.f);
    mpc->OnValidate();
    // Read after OnValidate, when the first channel has its final value, and copied to all
    // channels so a jump's landing is tiled like its kicker.
    const auto bigUvScale = g->channels[0]._bigUvScale;
    for (auto& c : g->channels) c._bigUvScale = bigUvScale;
    Finish(kit, root, {surface});
}

void Dotted(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path, float length) {
    const Samples& s = S();
    const float half = piece.width / 2;
    auto* kitObject = Obj("dotted", root);
    auto* mpc = kitObject->AddComponent<MPCDotTrack>();
    auto* surface = Obj("surface", *kitObject);
    Gen(surface, path, s.dotSurface, {half, 1, 1}, 1, TrackMaterial(s.dots, Color::white, Color::white));
    auto barMaterial = TrackMaterial(s.stripes, Color::white, Color::white, 0.4f);
    auto* bar1 = Obj("bar_left", *kitObject);
    // The bars sit right on the road's edges, at -6 and 6 for a width of 12, and keep their own
    // thickness because only the surface is scaled.
    Gen(bar1, path, s.dotBar, {1, 1, 1}, 1, barMaterial)->offset = {-half, 0, 0};
    auto* bar2 = Obj("bar_right", *kitObject);
    Gen(bar2, path, s.dotBar, {1, 1, 1}, 1, barMaterial)->offset = {half, 0, 0};
    mpc->surfaceRenderer = Ref<Renderer>(surface->GetComponent<Renderer>());
    mpc->barRenderer1 = Ref<Renderer>(bar1->GetComponent<Renderer>());
    mpc->barRenderer2 = Ref<Renderer>(bar2->GetComponent<Renderer>());
    mpc->wallColorA = Pick(piece.colorA, Color(0.1f, 0.1f, 0.12f, 1));
    mpc->wallColorB = Pick(piece.colorB, Color(0.95f, 0.2f, 0.6f, 1));
    mpc->surfaceMaskTiling = {4.f, length / 3.f};
    mpc->barMaskTiling = {1.f, length / 2.f};
    mpc->count = Copies(length, 2.f);
    mpc->OnValidate();
    // The bars collide as well, unlike the kerbs of the asphalt roads.
    Finish(kit, root, {surface, bar1, bar2});
}

void Tube(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path, float length) {
    const Samples& s = S();
    const float r = piece.width / 2;
    auto* kitObject = Obj("tube", root);
    auto* modifier = kitObject->AddComponent<TrackTubeRingMeshModifier>();
    auto* surface = Obj("surface", *kitObject);
    // Scaled alike in x and y so the cross-section keeps its shape, while z stays 1 because the
    // path sets the length.
    auto* g = Gen(surface, path, s.tubeSurface, {r, r, 1}, 1, TrackMaterial(s.stripes, Color::white, Color::white));
    g->channels[0]._applyUvBigScale = true;
    g->overriders.push_back(Ref<MeshGeneratorHook>(modifier));
    Gen(Obj("rings", *kitObject), path, s.tubeRing, {r, r, 1}, 1, TrackMaterial(nullptr, Color::white, Color::white, 0.5f));
    Gen(Obj("shell", *kitObject), path, s.tubeShell, {r, r, 1}, 1, TrackMaterial(s.stripes, Color::white, Color::white))
        ->channels[0]
        ._applyUvBigScale = true;
    modifier->colorA = Pick(piece.colorA, Color(0.1f, 0.75f, 0.8f, 1));
    modifier->colorB = Pick(piece.colorB, Color(0.05f, 0.2f, 0.35f, 1));
    modifier->count = Copies(length, 2.f);
    // Rings are spaced about 6 m apart, independent of the finer 2 m road copies: a 40 m tube has
    // 7 rings and 20 copies.
    modifier->ringCount = Copies(length, 6.f);
    modifier->maskTiling = std::max(1.f, length / 4.f);
    modifier->OnValidate();
    // Only the driving surface collides; rings and shell are for looks.
    Finish(kit, root, {surface});
}

void Target(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path) {
    const Samples& s = S();
    auto* kitObject = Obj("target", root);
    auto* mpc = kitObject->AddComponent<MPCTargetPlatform>();
    auto* platform = Obj("platform", *kitObject);
    // Wider than the road that leads to it: 12 m gives a scale of 21.6. The count stays at 1, so
    // one platform covers the whole path.
    Gen(platform, path, s.target, {piece.width * 1.8f, 1, 1}, 1, nullptr);
    auto* renderer = platform->AddComponent<MeshRenderer>();
    // One material per submesh, in the sample's submesh order. Changing that order in the sample
    // means changing it here too.
    renderer->SetSharedMaterials({Plain(Color::white), Plain(Color::white), TrackMaterial(nullptr, Color::white, Color::white),
                                  TrackMaterial(nullptr, Color::white, Color::white)});
    mpc->renderer = Ref<Renderer>(renderer);
    mpc->colorA = Pick(piece.colorA, Color(0.92f, 0.92f, 0.95f, 1));
    mpc->colorB = Pick(piece.colorB, Color(0.9f, 0.15f, 0.15f, 1));
    // The mesh and collider are made before the control's OnValidate, the reverse of the other
    // kits, so the collider reflects the platform as it was before that call.
    Finish(kit, root, {platform});
    mpc->OnValidate();
}

void PlatformGroup(const KitContext& kit, const TrackPiece& piece, SceneObject& root, SplineComputer& path) {
    const Samples& s = S();
    // For a 12 m road this is 8.4: the deck is scaled to 16.8 and the side blocks are centred at
    // 8.9, half a metre further out.
    float half = piece.width * 0.7f;
    auto* kitObject = Obj("platforms", root);
    auto* mpc = kitObject->AddComponent<MPCPlatformGroup>();
    auto* main = Obj("main", *kitObject);
    Gen(main, path, s.deck, {half * 2, 1, 1}, 1, TrackMaterial(s.checker, Color::white, Color::white));
    auto* left = Obj("left", *kitObject);
    Gen(left, path, s.side, {1, 1, 1}, 1, Plain(Color::white))->offset = {-(half + 0.5f), 0, 0};
    auto* right = Obj("right", *kitObject);
    Gen(right, path, s.side, {1, 1, 1}, 1, Plain(Color::white))->offset = {half + 0.5f, 0, 0};
    mpc->mainRenderer = Ref<Renderer>(main->GetComponent<Renderer>());
    mpc->leftRenderer = Ref<Renderer>(left->GetComponent<Renderer>());
    mpc->rightRenderer = Ref<Renderer>(right->GetComponent<Renderer>());
    mpc->colorA = Pick(piece.colorA, Color(0.08f, 0.08f, 0.1f, 1));
    mpc->colorB = Pick(piece.colorB, Color(0.95f, 0.95f, 0.95f, 1));
    mpc->OnValidate();
    // The side blocks collide too, so they bound the platform.
    Finish(kit, root, {main, left, right});
}

}  // namespace

void BuildPieceMeshes(const KitContext& kit, const TrackPiece& piece, const PieceRange& range, SceneObject& pieceObject,
                      SplineComputer& path) {
    // Measured on the path, not read from piece.length, which says nothing about a curve or loop
    // made from an angle and a radius.
    float length = path.CalculateLength();
    TrackSurface surface = piece.surface;
    // These kinds have a fixed look and return before piece.surface is considered. The arena floor
    // and crowd stand get nothing here; BuildProp makes them.
    switch (piece.kind) {
        case TrackPieceKind::Landing: Target(kit, piece, pieceObject, path); return;
        case TrackPieceKind::Finish: PlatformGroup(kit, piece, pieceObject, path); return;
        case TrackPieceKind::ArenaFloor:
        case TrackPieceKind::CrowdStand: return;
        default: break;
    }
    if (surface == TrackSurface::Auto) {
        switch (piece.kind) {
            case TrackPieceKind::CurveLeft:
            case TrackPieceKind::CurveRight: surface = TrackSurface::AsphaltFence; break;
            case TrackPieceKind::RampUp: surface = TrackSurface::Metal; break;
            case TrackPieceKind::Jump:
            case TrackPieceKind::Spiral: surface = TrackSurface::Gutter; break;
            case TrackPieceKind::Loop: surface = TrackSurface::Rainbow; break;
            case TrackPieceKind::WallRide: surface = TrackSurface::Dotted; break;
            case TrackPieceKind::Tube: surface = TrackSurface::Tube; break;
            // A straight piece ends up here. After this switch the surface is no longer Auto.
            default: surface = TrackSurface::AsphaltWall; break;
        }
    }
    // Only the gutter covers the jump's kicker and landing apart; other roads are cut by the same ranges.
    bool jump = piece.kind == TrackPieceKind::Jump;
    // The other kits lay one unbroken run along the path and would put road across the gap. Auto
    // has already become Gutter for a jump, so the warning appears only when the description asked
    // for another surface.
    if (jump && surface != TrackSurface::Gutter) {
        LogWarning("Track piece " + pieceObject.name + ": a jump is built with the gutter road");
        surface = TrackSurface::Gutter;
    }
    switch (surface) {
        case TrackSurface::AsphaltWall: AsphaltWall(kit, piece, pieceObject, path, length); break;
        case TrackSurface::AsphaltFence: AsphaltCurve(kit, piece, pieceObject, path, length); break;
        case TrackSurface::Metal: Metal(kit, piece, pieceObject, path, length); break;
        case TrackSurface::Rainbow: Rainbow(kit, piece, pieceObject, path, length); break;
        case TrackSurface::Gutter: GutterKit(kit, piece, range, pieceObject, path, length); break;
        case TrackSurface::Dotted: Dotted(kit, piece, pieceObject, path, length); break;
        case TrackSurface::Tube: Tube(kit, piece, pieceObject, path, length); break;
        // Cannot be reached, since Auto was replaced above; it keeps the switch complete.
        case TrackSurface::Auto: break;
    }
}

// Call it only for ArenaFloor and CrowdStand: any other kind would be built as a crowd stand. It
// does not read piece.offset, so the frame passed in must already include it.
void BuildProp(const KitContext& kit, const TrackPiece& piece, const Frame& at, SceneObject& pieceObject) {
    const Samples& s = S();
    // Turns the object's forward axis along the frame's f and its up axis along u, so a prop on
    // tilted track tilts with it.
    Quaternion facing = Quat::LookRotation(at.f, at.u);
    if (piece.kind == TrackPieceKind::ArenaFloor) {
        auto* o = Obj("arena", pieceObject);
        o->transform().SetPositionAndRotation(at.p, facing);
        o->AddComponent<MeshFilter>();
        auto* gen = o->AddComponent<MeshGen>();
        gen->sampleBarMesh = s.box;
        // Has to run before Finish, which makes the collider from whatever mesh the floor has by
        // then.
        gen->OnValidate();
        auto* renderer = o->AddComponent<MeshRenderer>();
        auto metal = TrackMaterial(s.checker, Color::white, Color::white, 0.4f);
        renderer->SetSharedMaterials({metal, metal, TrackMaterial(nullptr, Color(0.3f, 0.3f, 0.33f, 1), Color(0.3f, 0.3f, 0.33f, 1)),
                                      TrackMaterial(nullptr, Color(0.45f, 0.45f, 0.5f, 1), Color(0.45f, 0.45f, 0.5f, 1))});
        auto* mpc = o->AddComponent<MPCMetalPlatform>();
        mpc->renderer = Ref<Renderer>(renderer);
        mpc->colorA = Pick(piece.colorA, Color(0.85f, 0.85f, 0.9f, 1));
        mpc->colorB = Pick(piece.colorB, Color(0.2f, 0.5f, 0.9f, 1));
        mpc->maskTexture = s.checker;
        mpc->normalMap = s.bump;
        mpc->OnValidate();
        Finish(kit, pieceObject, {o});
    } else {
        auto* o = Obj("stand", pieceObject);
        // Used twice: the stand is raised by this along the frame's up and also takes it as its
        // height, so the two change together.
        float height = 1.2f;
        o->transform().SetPositionAndRotation(at.p + at.u * height, facing);
        o->AddComponent<MeshFilter>();
        auto* crowd = o->AddComponent<CrowdPP>();
        crowd->sampleBarMesh = s.box;
        // A radius below 4 is raised to 4, which keeps the segment width computed from it above
        // zero.
        crowd->radius = std::max(piece.radius, 4.f);
        crowd->length = 6.f;
        // Half the circle's circumference shared among 16 segments: a radius of 30 gives about
        // 94.2 / 16 = 5.9. The 16 must match segment below, or the segments would overlap or leave
        // gaps.
        crowd->width = 2.f * 3.14159f * crowd->radius / 2.f / 16.f;
        crowd->height = height;
        crowd->segment = 16;
        crowd->OnValidate();
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(
            TrackMaterial(s.stripes, Pick(piece.colorA, Color(0.7f, 0.2f, 0.2f, 1)), Pick(piece.colorB, Color(0.9f, 0.9f, 0.9f, 1))));
        Finish(kit, pieceObject, {o});
    }
}

}  // namespace content::track
