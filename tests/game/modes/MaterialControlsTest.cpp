/*
 * Checks which material overrides the track piece controls write into renderers' property blocks,
 * and how one control edits spline meshes. Each table row pairs a setup function, which builds
 * renderers and a component and then calls OnValidate, with a list of expected property values.
 * For each row the loop makes a runtime and a texture, runs the setup, and lets Check find the
 * renderers by object name and read their blocks back. Two further tests cover what the table
 * leaves out: overrides that appear after a runtime step with no OnValidate call, and geometry
 * edits, which reach the meshes before the piece has started but not after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/spline/MeshGenerator.hpp"
#include "game/modes/trackpieces/TrackMaterialControl.hpp"
#include "game/modes/trackpieces/TrackMetalRainbowMeshModifier.hpp"
#include "game/modes/trackpieces/TrackTubeRingMeshModifier.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// The three colours differ in every channel except alpha, so a value taken from the wrong field or
// written to the wrong property fails the comparison.
const Color kA{0.1f, 0.2f, 0.3f, 1}, kB{0.7f, 0.6f, 0.5f, 1}, kC{0.9f, 0.1f, 0.4f, 1};

// Check reads colours back with GetVector, so an expected colour must be a Vector4 with alpha
// last.
Vector4 V(Color c) { return {c.r, c.g, c.b, c.a}; }

// A renderer whose block already holds a value set elsewhere ("_Other").
MeshRenderer* MakeRenderer(const char* name, Transform* parent = nullptr, int subMeshes = 1) {
    auto* o = SceneObject::Create(name, parent);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    mesh->SetSubMeshCount(subMeshes);
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = o->AddComponent<MeshRenderer>();
    // The same block goes to the renderer as a whole and to each submesh, so a row can look for
    // _Other at either level. If it still reads 7 the control added to the existing block; if it
    // is absent the control wrote a block without the old contents.
    MaterialPropertyBlock b;
    b.SetFloat("_Other", 7);
    r->SetPropertyBlock(b);
    for (int i = 0; i < subMeshes; ++i) r->SetPropertyBlock(b, i);
    return r;
}

// The type held in value selects the check: a float or vector must be present and equal, a texture
// must be the very same object, and nullptr means the property must not be there. An empty texture
// pointer is a different alternative from nullptr: it marks a slot that the table loop fills with
// the row's texture.
struct Expect {
    std::string renderer;  // object name
    int subMesh;           // -1: the renderer's own block
    std::string property;
    std::variant<float, Vector4, std::shared_ptr<Texture>, std::nullptr_t> value;  // nullptr: absent
};

struct Case {
    const char* name;
    // Called only inside the loop, once that row's runtime exists, because it creates scene
    // objects.
    std::function<void(std::shared_ptr<Texture>)> setup;  // creates the renderers and the control, then edits it
    std::vector<Expect> expected;
};

template <class C>
C* Control() {
    return SceneObject::Create("control")->AddComponent<C>();
}

void Check(const Expect& e, const Case& k) {
    auto* o = SceneObject::Find(e.renderer);
    // A failed ASSERT returns from this function only, so a missing object costs its own
    // expectation and the caller carries on with the next one.
    ASSERT_NE(o, nullptr) << k.name << ": " << e.renderer;
    auto* r = o->GetComponent<Renderer>();
    MaterialPropertyBlock b;
    if (e.subMesh < 0) r->GetPropertyBlock(b);
    else r->GetPropertyBlock(b, e.subMesh);
    std::string where = std::string(k.name) + ": " + e.renderer + "[" + std::to_string(e.subMesh) + "] " + e.property;
    if (std::holds_alternative<std::nullptr_t>(e.value)) {
        EXPECT_FALSE(b.HasProperty(e.property)) << where;
    } else if (auto* f = std::get_if<float>(&e.value)) {
        EXPECT_TRUE(b.HasProperty(e.property)) << where;
        EXPECT_FLOAT_EQ(b.GetFloat(e.property), *f) << where;
    } else if (auto* v = std::get_if<Vector4>(&e.value)) {
        EXPECT_TRUE(b.HasProperty(e.property)) << where;
        EXPECT_EQ(b.GetVector(e.property), *v) << where;
    } else {
        EXPECT_EQ(b.GetTexture(e.property), std::get<std::shared_ptr<Texture>>(e.value)) << where;
    }
}

TEST(MaterialControls, OverrideTable) {
    const std::vector<Case> cases = {
        {"dot track",
         [](auto) {
             // Every tiling has its own numbers, so the row shows which field feeds which
             // renderer: the surface takes (4, 5) and bar2 takes (6, 7), both in _MainTex_ST with
             // zeros in z and w.
             auto* c = Control<MPCDotTrack>();
             c->surfaceRenderer = Ref<Renderer>(MakeRenderer("surface"));
             c->barRenderer2 = Ref<Renderer>(MakeRenderer("bar2"));
             c->wallColorA = kA, c->wallColorB = kB;
             c->bumpTiling = {2, 3}, c->surfaceMaskTiling = {4, 5}, c->barMaskTiling = {6, 7};
             c->OnValidate();
         },
         {{"surface", -1, "_ColorA", V(kA)},
          {"surface", -1, "_ColorB", V(kB)},
          {"surface", -1, "_MainTex_ST", Vector4(4, 5, 0, 0)},
          {"surface", -1, "_BumpMap_ST", Vector4(2, 3, 0, 0)},
          {"surface", -1, "_Other", 7.f},
          {"bar2", -1, "_ColorA", V(kA)},
          {"bar2", -1, "_MainTex_ST", Vector4(6, 7, 0, 0)}}},
        {"gutter",
         [](auto tex) {
             // The expected tilings are not plain copies of the inputs: bumpTiling (2, 4) with
             // maskTiling 8 has to come out as (2, 1) for _MainTex_ST and (1, 2) for _MaskTex_ST.
             // Property names are compared as strings, so _NormalStrenth here and _NormalStrength
             // in the metal platform row are two different properties.
             auto* c = Control<MPCGutterTrack>();
             c->surfaceRenderer = Ref<Renderer>(MakeRenderer("surface"));
             c->maskTexture = tex;
             c->colorA = kA, c->colorB = kB, c->maskTiling = 8, c->bumpTiling = {2, 4};
             c->OnValidate();
         },
         {{"surface", -1, "_MaskTex", std::shared_ptr<Texture>()},  // replaced below by the texture
          {"surface", -1, "_NormalStrenth", -1.f},
          {"surface", -1, "_Shininess", 0.12f},
          {"surface", -1, "_AlbedoStrength", 0.125f},
          {"surface", -1, "_ColorB", V(kB)},
          {"surface", -1, "_MainTex_ST", Vector4(2, 1, 0, 0)},
          {"surface", -1, "_MaskTex_ST", Vector4(1, 2, 0, 0)},
          {"surface", -1, "_Other", 7.f}}},
        {"metal platform without textures",
         [](auto) {
             // No texture is assigned, and the texture properties must then be absent rather than
             // set to null, while the tilings are still written. The four-part mask tiling passes
             // through whole; the (1, 1, 0, 0) for _MainTex_ST comes from a setting this row
             // leaves untouched.
             auto* c = Control<MPCMetalPlatform>();
             c->renderer = Ref<Renderer>(MakeRenderer("platform"));
             c->colorA = kA, c->specularColor = kC;
             c->maskTexTiling = {1, 2, 3, 4};
             c->OnValidate();
         },
         {{"platform", -1, "_ColorA", V(kA)},
          {"platform", -1, "_SpecColor", V(kC)},
          {"platform", -1, "_MaskTex", nullptr},
          {"platform", -1, "_MainTex", nullptr},
          {"platform", -1, "_BumpMap", nullptr},
          {"platform", -1, "_MaskTex_ST", Vector4(1, 2, 3, 4)},
          {"platform", -1, "_MainTex_ST", Vector4(1, 1, 0, 0)},
          {"platform", -1, "_NormalStrength", 1.f},
          {"platform", -1, "_Shininess", 1.f}}},
        {"metal track",
         [](auto) {
             // X and Y tilings of 3 and 9 differ so that swapped axes would show.
             auto* c = Control<MPCMetalTrack>();
             c->surfaceRenderer = Ref<Renderer>(MakeRenderer("surface"));
             c->colorB = kB, c->normalTilingX = 3, c->normalTilingY = 9;
             c->OnValidate();
         },
         {{"surface", -1, "_ColorB", V(kB)},
          {"surface", -1, "_NormalStrenth", -1.f},
          {"surface", -1, "_MainTex_ST", Vector4(3, 9, 0, 0)}}},
        {"platform group with all three",
         [](auto) {
             auto* c = Control<MPCPlatformGroup>();
             c->mainRenderer = Ref<Renderer>(MakeRenderer("main"));
             c->leftRenderer = Ref<Renderer>(MakeRenderer("left"));
             c->rightRenderer = Ref<Renderer>(MakeRenderer("right"));
             c->colorA = kA, c->colorB = kB;
             c->OnValidate();
         },
         {{"main", -1, "_ColorA", V(kA)}, {"main", -1, "_ColorB", V(kB)}, {"left", -1, "_Color", V(kA)},
          {"right", -1, "_Color", V(kB)}}},
        {"platform group missing one",
         [](auto) {
             // With rightRenderer unset the control must write nothing at all, not even to the two
             // renderers it has. The surviving _Other shows that it did not clear the left block
             // either.
             auto* c = Control<MPCPlatformGroup>();
             c->mainRenderer = Ref<Renderer>(MakeRenderer("main"));
             c->leftRenderer = Ref<Renderer>(MakeRenderer("left"));
             c->colorA = kA;
             c->OnValidate();
         },
         {{"main", -1, "_ColorA", nullptr}, {"left", -1, "_Color", nullptr}, {"left", -1, "_Other", 7.f}}},
        {"target platform clears its blocks",
         [](auto) {
             // Four submeshes, each with its own block. Submeshes 0 and 1 take _Color from A and
             // B, 2 and 3 take _ColorB from A and B, and the tiling of 3 is checked as present on
             // 2 and absent on 1. _Other must be gone, unlike in the rows that keep it.
             auto* c = Control<MPCTargetPlatform>();
             c->renderer = Ref<Renderer>(MakeRenderer("target", nullptr, 4));
             c->colorA = kA, c->colorB = kB, c->useTiling = true, c->tiling = 3;
             c->OnValidate();
         },
         {{"target", 0, "_Color", V(kA)},
          {"target", 0, "_Other", nullptr},
          {"target", 1, "_Color", V(kB)},
          {"target", 2, "_ColorB", V(kA)},
          {"target", 2, "_MainTex_ST", Vector4(3, 3, 0, 0)},
          {"target", 3, "_ColorB", V(kB)},
          {"target", 3, "_Other", nullptr},
          {"target", 1, "_MainTex_ST", nullptr}}},
        {"asphalt fence",
         [](auto) {
             auto* c = Control<MPCTrackAsphaltFence>();
             auto* right = MakeRenderer("rightFence");
             // The control is given a SplineMesh, yet the override is expected on the renderer, so
             // the two components have to sit on the same object.
             c->rightFenceSpline = Ref<SplineMesh>(right->sceneObject().AddComponent<SplineMesh>());
             c->maskTiling = {5, 6};
             c->OnValidate();
         },
         {{"rightFence", -1, "_MainTex_ST", Vector4(5, 6, 0, 0)}, {"rightFence", -1, "_Other", 7.f}}},
        {"asphalt surface without a side",
         [](auto) {
             // Leaving sideRenderer unset must not stop the surface from being written. The (3, 6)
             // comes from settings this row does not change.
             auto* c = Control<MPCTrackAsphaltSurface>();
             c->surfRenderer = Ref<Renderer>(MakeRenderer("surf"));
             c->OnValidate();
         },
         {{"surf", -1, "_MainTex_ST", Vector4(3, 6, 0, 0)}}},
        {"asphalt surface with a side",
         [](auto) {
             auto* c = Control<MPCTrackAsphaltSurface>();
             c->surfRenderer = Ref<Renderer>(MakeRenderer("surf"));
             c->sideRenderer = Ref<Renderer>(MakeRenderer("side"));
             c->sideColorA = kA;
             c->OnValidate();
         },
         {{"side", -1, "_ColorA", V(kA)}, {"side", -1, "_MainTex_ST", Vector4(0.4f, 6, 0, 0)}}},
        {"asphalt wall",
         [](auto) {
             // The fill colour goes to _ColorB alone, and fillLast must not pick up _ColorA from
             // the wall's colours.
             auto* c = Control<MPCTrackAsphaltWall>();
             c->wallRenderer = Ref<Renderer>(MakeRenderer("wall"));
             c->fillLastRenderer = Ref<Renderer>(MakeRenderer("fillLast"));
             c->wallColorB = kB, c->fillLastColor = kC;
             c->OnValidate();
         },
         {{"wall", -1, "_ColorB", V(kB)}, {"fillLast", -1, "_ColorB", V(kC)}, {"fillLast", -1, "_ColorA", nullptr}}},
        {"rainbow material half",
         [](auto tex) {
             auto* c = SceneObject::Create("control")->AddComponent<TrackMetalRainbowMeshModifier>();
             c->surfaceRenderer = Ref<Renderer>(MakeRenderer("surface"));
             c->normalMap = tex;
             c->bumpTiling = {2, 5};
             c->OnValidate();
         },
         {{"surface", -1, "_NormalStrenth", -1.f},
          {"surface", -1, "_Shininess", 0.12f},
          {"surface", -1, "_AlbedoStrength", 0.125f},
          {"surface", -1, "_MainTex_ST", Vector4(2, 5, 0, 0)}}},
        {"tube ring material half",
         [](auto) {
             // No references are assigned here: the modifier has to find the renderers among its
             // children, so the creation order matters. Children 0 and 2 get colour A, child 1
             // gets colour B, and the normal tiling is expected on child 0 but not on child 1.
             auto* c = SceneObject::Create("control")->AddComponent<TrackTubeRingMeshModifier>();
             MakeRenderer("c0", &c->transform());
             MakeRenderer("c1", &c->transform());
             MakeRenderer("c2", &c->transform());
             c->colorA = kA, c->colorB = kB, c->surfaceNormalTiling = {4, 2};
             c->OnValidate();
         },
         {{"c0", -1, "_ColorA", V(kA)},
          {"c0", -1, "_MainTex_ST", Vector4(4, 2, 0, 0)},
          {"c1", -1, "_ColorB", V(kB)},
          {"c1", -1, "_MainTex_ST", nullptr},
          {"c2", -1, "_ColorA", V(kA)}}},
    };
    for (const Case& k : cases) {
        // Rows reuse names such as "surface" and Check looks objects up by name, so each row needs
        // a runtime of its own.
        test::Runtime rt;
        auto tex = std::make_shared<Texture2D>(2, 2);
        k.setup(tex);
        // Taken by copy because the table is const and the texture slot is filled in below.
        for (Expect e : k.expected) {
            // The texture cases expect the texture the case was given.
            if (auto* t = std::get_if<std::shared_ptr<Texture>>(&e.value); t && !*t) e.value = std::shared_ptr<Texture>(tex);
            Check(e, k);
        }
        // An error logged during setup fails the row even when all its property values match.
        for (auto& line : rt.logs().Lines()) EXPECT_NE(line.level, LogLevel::Error) << k.name << ": " << line.text;
    }
}

TEST(MaterialControls, StartWritesTheOverridesOnce) {
    test::Runtime rt;
    auto* c = Control<MPCMetalTrack>();
    c->surfaceRenderer = Ref<Renderer>(MakeRenderer("surface"));
    c->colorA = kA;
    // OnValidate is never called here, so the step alone has to bring the colour into the block.
    rt.Step();
    MaterialPropertyBlock b;
    c->surfaceRenderer->GetPropertyBlock(b);
    EXPECT_EQ(b.GetVector("_ColorA"), V(kA));
}

// The editor-time half: channels of the piece set and rebuilt.
TEST(MaterialControls, EditsSetTheSplineMeshes) {
    test::Runtime rt;
    auto* o = SceneObject::Create("piece");
    auto* path = o->AddComponent<SplineComputer>();
    SplinePoint p0, p1;
    p1.position = {0, 0, 20};
    path->spline.SetPoints({p0, p1});
    auto sample = std::make_shared<Mesh>();
    sample->SetVertices({{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    sample->SetTriangles({0, 2, 1});
    auto* wall = o->AddComponent<MPCTrackAsphaltWall>();
    SplineMesh* parts[4];
    const char* names[4] = {"surf", "edge_left", "edge_right", "wall"};
    // The control receives no references to these parts, only children of its own object under
    // these names. Each starts with a channel count of 1, so a later 7 can only come from the
    // edit.
    for (int i = 0; i < 4; ++i) {
        auto* child = SceneObject::Create(names[i], &o->transform());
        parts[i] = child->AddComponent<SplineMesh>();
        parts[i]->spline = Ref<SplineComputer>(path);
        parts[i]->AddChannel(sample, 1);
    }
    // A scale of 0.5 is expected to give a half width of 5: minScale.x becomes 5 and the edges
    // move to -3.98 and 3.98, which is 1.02 inside each side.
    wall->scale = 0.5f, wall->count = 7, wall->wallTiling = 3;
    wall->OnValidate();
    EXPECT_EQ(parts[0]->channels[0].minScale, Vector3(5, 1, 1));
    EXPECT_EQ(parts[1]->offset, Vector3(-5 + 1.02f, 0, 0));
    EXPECT_EQ(parts[2]->offset, Vector3(5 - 1.02f, 0, 0));
    EXPECT_EQ(parts[3]->channels[0]._bigUvScale.y, 3.f);
    // Seven copies of the three-vertex sample make 21 vertices. No step has run yet, so the
    // rebuild must happen within OnValidate, and a build count of 1 means that changing several
    // settings of a part costs a single build.
    for (auto* p : parts) {
        EXPECT_EQ(p->channels[0].count, 7);
        EXPECT_EQ(p->buildCount(), 1);
        EXPECT_EQ(p->mesh->vertexCount(), 21);
    }
    // Once the piece runs in the game an edit changes colours only.
    rt.Step();
    // Were the channels still being edited, the count would drop from 7 to 3.
    wall->count = 3;
    wall->wallColorA = kA;
    wall->OnValidate();
    EXPECT_EQ(parts[0]->channels[0].count, 7);
}

}  // namespace
