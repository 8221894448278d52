/*
 * Pushes the settings of each kind of track piece into its renderers' property blocks and into
 * channel 0 of its spline meshes. Colours and tilings go through Override, which keeps values
 * already in the block; the target platform instead builds a new block per sub-mesh. Spline meshes
 * are found beside a renderer, through direct references, or among the piece's children by index
 * or name. A missing renderer, spline mesh or channel is skipped, so a half-assembled piece can
 * still be edited.
 */
#include "game/modes/trackpieces/TrackMaterialControl.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Mesh.hpp"
#include "game/modes/trackpieces/MaterialOverrides.hpp"

using MaterialOverrides::Override;
using MaterialOverrides::ST;
using Block = eng::MaterialPropertyBlock;

namespace {

// Expects the spline mesh on the same object as the renderer; an unset reference or a missing
// component gives null.
eng::SplineMesh* SplineOf(const RendererRef& r) {
    return r ? r->sceneObject().GetComponent<eng::SplineMesh>() : nullptr;
}
eng::Renderer* RendererOf(const SplineMeshRef& s) {
    return s ? s->sceneObject().GetComponent<eng::Renderer>() : nullptr;
}
// Accepts null so that it can be chained onto the lookups here. The result points into `channels`,
// so use it before that container changes.
eng::SplineMesh::Channel* Channel0(eng::SplineMesh* s) { return s && !s->channels.empty() ? &s->channels[0] : nullptr; }
// An index past the last child gives null instead of reaching GetChild; a negative index is not
// checked.
eng::SplineMesh* ChildSpline(const eng::Transform& t, int i) {
    auto* c = i < t.childCount() ? t.GetChild(i) : nullptr;
    return c ? c->sceneObject().GetComponent<eng::SplineMesh>() : nullptr;
}
eng::SplineMesh* ChildSpline(const eng::Transform& t, std::string_view name) {
    auto* c = t.Find(name);
    return c ? c->sceneObject().GetComponent<eng::SplineMesh>() : nullptr;
}

// What the gutter and the metal track both write on their surface.
void WriteMetalSurface(Block& b, const TextureRef& mask, float normalStrength, float shininess, float albedoStrength,
                       eng::Color a, eng::Color c) {
    b.SetTexture("_MaskTex", mask);
    b.SetFloat("_NormalStrenth", normalStrength);
    b.SetFloat("_Shininess", shininess);
    b.SetFloat("_AlbedoStrength", albedoStrength);
    b.SetColor("_ColorA", a);
    b.SetColor("_ColorB", c);
}

}  // namespace

// The namespace qualifier is needed: an unqualified call would find this static member first and
// recurse without end.
void TrackMaterialControl::ClearMaterialProperty(eng::Renderer* renderer) {
    MaterialOverrides::ClearMaterialProperty(renderer);
}

// --- dotted track ---
void MPCDotTrack::ApplyMaterialProperties() {
    Override(surfaceRenderer.Get(), [&](Block& b) {
        b.SetColor("_ColorA", wallColorA);
        b.SetColor("_ColorB", wallColorB);
        b.SetVector("_MainTex_ST", ST(surfaceMaskTiling));
        b.SetVector("_BumpMap_ST", ST(bumpTiling));
    });
    // The bars share the surface's two colours but have their own mask tiling, and get no bump
    // tiling.
    for (auto* bar : {barRenderer1.Get(), barRenderer2.Get()})
        Override(bar, [&](Block& b) {
            b.SetColor("_ColorA", wallColorA);
            b.SetColor("_ColorB", wallColorB);
            b.SetVector("_MainTex_ST", ST(barMaskTiling));
        });
}
void MPCDotTrack::ApplySplineSettings() {
    // All three meshes get the same number of copies, which keeps the bars in step with the
    // surface.
    for (auto* r : {&surfaceRenderer, &barRenderer1, &barRenderer2})
        if (auto* c = Channel0(SplineOf(*r))) c->count = count;
}
void MPCDotTrack::Clear() {
    for (auto* r : {surfaceRenderer.Get(), barRenderer1.Get(), barRenderer2.Get()}) ClearMaterialProperty(r);
}

// --- gutter ---
void MPCGutterTrack::ApplyMaterialProperties() {
    Override(surfaceRenderer.Get(), [&](Block& b) {
        WriteMetalSurface(b, maskTexture, normalStrength, shininess, albedoStrength, colorA, colorB);
        b.SetVector("_MainTex_ST", {bumpTiling.x, 1.f, 0.f, 0.f});
        // The y tiling of the bump map goes into the channel's UV scale below, not into
        // _MainTex_ST, so the mask divides it out again. With maskTiling 6 and bumpTiling.y 3 the
        // mask gets 2, and 2 * 3 is the 6 asked for. bumpTiling.y must not be zero.
        b.SetVector("_MaskTex_ST", {1.f, maskTiling / bumpTiling.y, 0.f, 0.f});
    });
    // Set here and not in ApplySplineSettings, so this channel value is written at Start as well
    // as on an edit.
    if (auto* c = Channel0(SplineOf(surfaceRenderer))) c->_bigUvScale = {1.f, bumpTiling.y};
}
void MPCGutterTrack::Clear() { ClearMaterialProperty(surfaceRenderer.Get()); }

// --- metal platform ---
void MPCMetalPlatform::ApplyMaterialProperties() {
    Override(renderer.Get(), [&](Block& b) {
        b.SetColor("_ColorA", colorA);
        b.SetColor("_ColorB", colorB);
        b.SetColor("_SpecColor", specularColor);
        // A texture that is not set is not written, so the block keeps the one it had; emptying
        // the field does not remove an earlier override, but Clear does.
        if (maskTexture) b.SetTexture("_MaskTex", maskTexture);
        if (albedoTexture) b.SetTexture("_MainTex", albedoTexture);
        if (normalMap) b.SetTexture("_BumpMap", normalMap);
        // Both tilings are written as full four-component vectors, unlike ST, which zeroes the
        // last two.
        b.SetVector("_MaskTex_ST", maskTexTiling);
        b.SetVector("_MainTex_ST", albedoTexTiling);
        b.SetFloat("_NormalStrength", normalStrength);
        b.SetFloat("_AlbedoStrength", albedoStrength);
        b.SetFloat("_Shininess", shininess);
    });
}
void MPCMetalPlatform::Clear() { ClearMaterialProperty(renderer.Get()); }

// --- metal track ---
void MPCMetalTrack::ApplyMaterialProperties() {
    Override(surfaceRenderer.Get(), [&](Block& b) {
        WriteMetalSurface(b, maskTexture, normalStrength, shininess, albedoStrength, colorA, colorB);
        b.SetVector("_MainTex_ST", {normalTilingX, normalTilingY, 0.f, 0.f});
    });
}
void MPCMetalTrack::ApplySplineSettings() {
    if (auto* c = Channel0(SplineOf(surfaceRenderer))) {
        c->count = count;
        // The mask tiling travels in the mesh's UV scale, while the normal tiling goes into
        // _MainTex_ST.
        c->_bigUvScale = {1.f, maskTiling};
    }
}
void MPCMetalTrack::Clear() { ClearMaterialProperty(surfaceRenderer.Get()); }

// --- platform group ---
void MPCPlatformGroup::ApplyMaterialProperties() {
    // The two halves must match the main part's colours, so a partly wired group is left
    // untouched.
    if (!mainRenderer || !leftRenderer || !rightRenderer) return;
    Override(mainRenderer.Get(), [&](Block& b) {
        b.SetColor("_ColorA", colorA);
        b.SetColor("_ColorB", colorB);
    });
    Override(leftRenderer.Get(), [&](Block& b) { b.SetColor("_Color", colorA); });
    Override(rightRenderer.Get(), [&](Block& b) { b.SetColor("_Color", colorB); });
}
void MPCPlatformGroup::Clear() {
    for (auto* r : {mainRenderer.Get(), leftRenderer.Get(), rightRenderer.Get()}) ClearMaterialProperty(r);
}

// --- target platform ---
void MPCTargetPlatform::ApplyMaterialProperties() {
    eng::Renderer* r = renderer.Get();
    if (!r) return;
    auto mesh = r->drawMesh();
    // Without a mesh, one sub-mesh is assumed, so block 0 still gets colorA.
    int subMeshes = mesh ? mesh->subMeshCount() : 1;
    for (int i = 0; i < subMeshes; ++i) {
        Block b;  // every sub-mesh block starts empty
        // Even sub-meshes take colorA and odd ones colorB; 0 and 1 read it from _Color, 2 and 3
        // from _ColorB. From index 4 on the block stays empty, which drops whatever overrides that
        // index had.
        switch (i) {
            case 0: b.SetColor("_Color", colorA); break;
            case 1: b.SetColor("_Color", colorB); break;
            case 2: b.SetColor("_ColorB", colorA); break;
            case 3: b.SetColor("_ColorB", colorB); break;
            default: break;
        }
        if (useTiling && (i == 2 || i == 3)) b.SetVector("_MainTex_ST", {tiling, tiling, 0.f, 0.f});
        r->SetPropertyBlock(b, i);
    }
}
void MPCTargetPlatform::Clear() { ClearMaterialProperty(renderer.Get()); }

// --- asphalt fence ---
void MPCTrackAsphaltFence::ApplyMaterialProperties() {
    for (auto* s : {&rightFenceSpline, &leftFenceSpline})
        Override(RendererOf(*s), [&](Block& b) { b.SetVector("_MainTex_ST", ST(maskTiling)); });
}
void MPCTrackAsphaltFence::ApplySplineSettings() {
    struct Part {
        SplineMeshRef* spline;
        int copies;
    };
    // Fences, colliders and bars have separate copy counts but share one clip range, so they cover
    // the same stretch of the spline.
    const Part parts[] = {{&rightFenceSpline, count},       {&leftFenceSpline, count},
                          {&rightColliderSpline, colliderCount}, {&leftColliderSpline, colliderCount},
                          {&rightBarSpline, barCount},      {&leftBarSpline, barCount}};
    for (const Part& p : parts) {
        eng::SplineMesh* s = p.spline->Get();
        if (!s) continue;
        if (auto* c = Channel0(s)) {
            c->count = p.copies;
            c->clipFrom = clipFrom;
            c->clipTo = clipTo;
        }
        // Comes after the channel writes so that the rebuilt mesh uses them; it also runs for a
        // mesh that has no channels.
        s->Rebuild();
    }
}
void MPCTrackAsphaltFence::Clear() {
    ClearMaterialProperty(RendererOf(rightFenceSpline));
    ClearMaterialProperty(RendererOf(leftFenceSpline));
}

// --- asphalt surface ---
void MPCTrackAsphaltSurface::ApplyMaterialProperties() {
    Override(sideRenderer.Get(), [&](Block& b) {
        b.SetColor("_ColorA", sideColorA);
        b.SetColor("_ColorB", sideColorB);
        b.SetVector("_MainTex_ST", ST(sideNormalTiling));
    });
    Override(surfRenderer.Get(), [&](Block& b) { b.SetVector("_MainTex_ST", ST(surfNormalTiling)); });
}
void MPCTrackAsphaltSurface::ApplySplineSettings() {
    // Indexed by child position: child 0 takes surfTiling, 1 and 2 edgeTiling, 3 edge2Tiling.
    // Reordering the children would give them the wrong tilings.
    const float tilings[4] = {surfTiling, edgeTiling, edgeTiling, edge2Tiling};
    for (int i = 0; i < 4; ++i) {
        eng::SplineMesh* s = ChildSpline(transform(), i);
        if (!s) continue;
        if (auto* c = Channel0(s)) {
            c->count = count;
            c->SetBigUvScaleY(tilings[i]);
        }
        s->Rebuild();
    }
}
void MPCTrackAsphaltSurface::Clear() { ClearMaterialProperty(sideRenderer.Get()); }

// --- asphalt wall ---
void MPCTrackAsphaltWall::ApplyMaterialProperties() {
    Override(wallRenderer.Get(), [&](Block& b) {
        b.SetColor("_ColorA", wallColorA);
        b.SetColor("_ColorB", wallColorB);
    });
    Override(fillFirstRenderer.Get(), [&](Block& b) { b.SetColor("_ColorB", fillFirstColor); });
    Override(fillLastRenderer.Get(), [&](Block& b) { b.SetColor("_ColorB", fillLastColor); });
}
void MPCTrackAsphaltWall::ApplySplineSettings() {
    if (HasStarted()) return;
    const eng::Transform& t = transform();
    eng::SplineMesh* surf = ChildSpline(t, "surf");
    eng::SplineMesh* left = ChildSpline(t, "edge_left");
    eng::SplineMesh* right = ChildSpline(t, "edge_right");
    eng::SplineMesh* wall = ChildSpline(t, "wall");
    // Surface and wall widen with `scale`, and the edges below must move with them. At scale 1 the
    // x scale is 10 and the edges sit at -8.98 and 8.98; at scale 2 they are 20, -18.98 and 18.98,
    // so the 1.02 inset stays constant.
    if (auto* c = Channel0(surf)) c->minScale = {10.f * scale, 1.f, 1.f};
    if (left) left->offset = {-10.f * scale + 1.02f, 0.f, 0.f};
    if (right) right->offset = {10.f * scale - 1.02f, 0.f, 0.f};
    if (auto* c = Channel0(wall)) c->minScale = {10.f * scale, 1.f, 1.f};
    const std::pair<eng::SplineMesh*, float> parts[] = {{surf, surfTiling}, {left, edgeTiling}, {right, edgeTiling}, {wall, wallTiling}};
    // Rebuilding waits until the scales and offsets above are set, so one pass per child picks up
    // everything.
    for (auto [s, tiling] : parts) {
        if (!s) continue;
        if (auto* c = Channel0(s)) {
            c->count = count;
            c->SetBigUvScaleY(tiling);
        }
        s->Rebuild();
    }
}
void MPCTrackAsphaltWall::Clear() { ClearMaterialProperty(wallRenderer.Get()); }
