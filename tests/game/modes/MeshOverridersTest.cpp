/*
 * Tests the components that rework a spline mesh after it is generated: one lowers wall vertices
 * and builds end fills, one colours copies in a cycle, and one remaps texture coordinates ring by
 * ring. Most tests put a hand-made mesh on a generator and call ModifyMesh directly, so the result
 * depends only on vertex numbers. The modifiers work in units of one sample copy, which is why the
 * vertex count of the generator's first channel must match the layout of the mesh. One test goes
 * through a full Rebuild instead, to check the order of the modifier and the generator's own
 * colour clearing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/spline/MeshGenerator.hpp"
#include "game/modes/trackpieces/TrackAsphaltWallMeshModifier.hpp"
#include "game/modes/trackpieces/TrackMetalRainbowMeshModifier.hpp"
#include "game/modes/trackpieces/TrackTubeRingMeshModifier.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A mesh of `n` vertices at distinct places: vertex i at (i, 1 + i / 100, 2 i), v = i / n.
std::shared_ptr<Mesh> Numbered(int n) {
    // No two vertices share a position, so a result built from the wrong index cannot pass by
    // chance. With n = 0 the loop never runs and the mesh stays empty.
    auto m = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    for (int i = 0; i < n; ++i) {
        v.push_back({float(i), 1 + i / 100.f, 2.f * i});
        uv.push_back({0.f, float(i) / n});
    }
    m->SetVertices(v);
    m->SetUV(uv);
    return m;
}

// A generator whose mesh is set by hand, with a first sample of `sampleVertices`.
SplineMesh* Generator(const char* name, std::shared_ptr<Mesh> mesh, int sampleVertices) {
    auto* o = SceneObject::Create(name);
    auto* g = o->AddComponent<SplineMesh>();
    // The channel only supplies the size of one copy. The mesh is assigned without a rebuild, so
    // its vertex count can be one that whole copies would never give.
    g->AddChannel(Numbered(sampleVertices), 1);
    g->mesh = std::move(mesh);
    return g;
}

// Target <- source of the wall table, for one 36-vertex copy.
const std::pair<int, int> kWallTable[] = {{0, 3},   {1, 2},   {5, 4},   {7, 6},   {9, 8},   {11, 10},
                                          {13, 12}, {15, 14}, {16, 17}, {21, 18}, {20, 19}, {22, 23},
                                          {24, 25}, {26, 27}, {28, 29}, {30, 31}, {32, 33}, {35, 34}};

TEST(TrackAsphaltWallMeshModifier, DropsTheLowerEdgeByTheTable) {
    test::Runtime rt;
    auto* g = Generator("wall", Numbered(72), 36);
    auto* modifier = g->sceneObject().AddComponent<TrackAsphaltWallMeshModifier>();
    auto* first = SceneObject::Create("first")->AddComponent<MeshFilter>();
    auto* last = SceneObject::Create("last")->AddComponent<MeshFilter>();
    last->sceneObject().AddComponent<MeshCollider>();
    modifier->fillFirstMeshFilter = Ref<MeshFilter>(first);
    modifier->fillLastMeshFilter = Ref<MeshFilter>(last);
    // A copy, because ModifyMesh changes the mesh in place and the checks need the old positions.
    auto original = g->mesh->vertices();
    modifier->ModifyMesh(*g);

    const auto& v = g->mesh->vertices();
    // Marks the table's targets. Targets and sources never overlap and together cover all 36
    // indices, so half of each copy moves and the order of the moves does not matter.
    std::vector<bool> moved(72, false);
    for (int copy = 0; copy < 2; ++copy)
        for (auto [target, source] : kWallTable) {
            // In copy 1 the pair {5, 4} makes t = 41 and s = 40: vertex 41 takes x = 40 and z = 80
            // from vertex 40, and its y becomes -160.
            int t = copy * 36 + target, s = copy * 36 + source;
            moved[t] = true;
            EXPECT_EQ(v[t], Vector3(original[s].x, -160.f, original[s].z)) << t;
        }
    for (int i = 0; i < 72; ++i) {
        if (!moved[i]) {
            EXPECT_EQ(v[i], original[i]) << i;
        }
        // The u coordinate follows the height after the move: a lowered vertex gets 0, while
        // vertex 2 at y = 1.02 gets 1.6102.
        EXPECT_NEAR(g->mesh->uv()[i].x, 0.01f * (v[i].y + 160.f), 1e-5) << i;
        EXPECT_EQ(g->mesh->uv()[i].y, float(i) / 72) << i;  // v unchanged
    }
    // Fill quads from 34, 35, 16, 17 and n - 34, n - 35, n - 16, n - 17.
    ASSERT_TRUE(first->sharedMesh && last->sharedMesh);
    // The corners are compared with the modified vertices, so the fills must be built after the
    // drop. Corners 34 and 17 keep their height while 35 and 16 are at -160.
    EXPECT_EQ(first->sharedMesh->vertices(), (std::vector<Vector3>{v[34], v[35], v[16], v[17]}));
    // With n = 72 the indices are 38, 37, 56 and 55, all in the last copy.
    EXPECT_EQ(last->sharedMesh->vertices(), (std::vector<Vector3>{v[38], v[37], v[56], v[55]}));
    EXPECT_EQ(first->sharedMesh->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    // Fill coordinates use the height without the wall's 0.01 factor: 161.34 at vertex 34 and 0 at
    // the lowered vertex 16.
    EXPECT_EQ(first->sharedMesh->uv()[0], Vector2(1, v[34].y + 160));
    EXPECT_EQ(first->sharedMesh->uv()[2], Vector2(0, v[16].y + 160));
    EXPECT_EQ(first->sharedMesh->normals().size(), 4u);
    auto* collider = last->sceneObject().GetComponent<MeshCollider>();
    ASSERT_TRUE(collider->sharedMesh());
    EXPECT_EQ(collider->sharedMesh()->vertices.size(), 4u);

    // A later build refills the same fill meshes.
    auto fillMesh = modifier->fillFirstMesh;
    // Keep checks that use v above this line, since it refers to the mesh being replaced here.
    g->mesh = Numbered(36);
    modifier->ModifyMesh(*g);
    EXPECT_EQ(modifier->fillFirstMesh, fillMesh);
    EXPECT_EQ(first->sharedMesh->vertexCount(), 4);
}

TEST(TrackAsphaltWallMeshModifier, WithoutVertexMovesStillWritesUvsAndFills) {
    test::Runtime rt;
    auto* g = Generator("wall", Numbered(36), 36);
    auto* modifier = g->sceneObject().AddComponent<TrackAsphaltWallMeshModifier>();
    auto* first = SceneObject::Create("first")->AddComponent<MeshFilter>();
    modifier->fillFirstMeshFilter = Ref<MeshFilter>(first);
    // With moves off, vertex 5 keeps y = 1.05 and gets u = 1.6105 instead of 0, and the fill
    // starts from the unmoved vertex 34. The last fill filter stays unset, which must not prevent
    // the first from being filled.
    modifier->modifyWallMeshVertex = false;
    auto original = g->mesh->vertices();
    modifier->ModifyMesh(*g);
    EXPECT_EQ(g->mesh->vertices(), original);
    EXPECT_NEAR(g->mesh->uv()[5].x, 0.01f * (original[5].y + 160.f), 1e-5);
    ASSERT_TRUE(first->sharedMesh);
    EXPECT_EQ(first->sharedMesh->vertices()[0], original[34]);
}

TEST(TrackAsphaltWallMeshModifier, LeavesMeshesOfBrokenCopiesAlone) {
    // None of these is a positive multiple of 36: an empty mesh, less than one copy, and one
    // vertex either side of one and two copies. The mesh must stay wholly untouched, with exactly
    // one warning.
    for (int n : {0, 20, 35, 37, 71, 73}) {
        test::Runtime rt;
        auto* g = Generator("wall", Numbered(n), 36);
        auto* modifier = g->sceneObject().AddComponent<TrackAsphaltWallMeshModifier>();
        auto* first = SceneObject::Create("first")->AddComponent<MeshFilter>();
        modifier->fillFirstMeshFilter = Ref<MeshFilter>(first);
        auto original = g->mesh->vertices();
        auto uv = g->mesh->uv();
        modifier->ModifyMesh(*g);
        EXPECT_EQ(g->mesh->vertices(), original) << n;
        EXPECT_EQ(g->mesh->uv(), uv) << n;
        EXPECT_FALSE(first->sharedMesh) << n;
        int warnings = 0;
        for (auto& line : rt.logs().Lines()) warnings += line.level == LogLevel::Warning;
        EXPECT_EQ(warnings, 1) << n;
    }
}

TEST(TrackMetalRainbowMeshModifier, CyclesColoursByCopy) {
    test::Runtime rt;
    const Color a = Color::red, b = Color::green, c = Color::blue;
    struct Case {
        int start;
        std::vector<Color> list;
        std::vector<Color> perCopy;  // empty: no colours written
    };
    // The colour index is start plus copy, wrapped into the list even when negative. Start -5 with
    // two colours gives 1, 0, 1, so b, a, b; a plain C++ remainder would give -1 for the first
    // copy. An empty list must write nothing.
    const Case cases[] = {
        {0, {a, b}, {a, b, a}},
        {1, {a, b, c}, {b, c, a}},
        {-1, {a, b, c}, {c, a, b}},
        {-5, {a, b}, {b, a, b}},
        {0, {}, {}},
    };
    for (const Case& k : cases) {
        auto* g = Generator("rainbow", Numbered(12), 4);
        auto* modifier = g->sceneObject().AddComponent<TrackMetalRainbowMeshModifier>();
        modifier->startColorIndex = k.start;
        modifier->colors = k.list;
        modifier->ModifyMesh(*g);
        const auto& colors = g->mesh->colors();
        if (k.perCopy.empty()) {
            EXPECT_TRUE(colors.empty());
            continue;
        }
        ASSERT_EQ(colors.size(), 12u);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(colors[i], k.perCopy[i / 4]) << k.start << " " << i;
    }
}

TEST(TrackMetalRainbowMeshModifier, ClearColorOfTheSameBuildRemovesIt) {
    test::Runtime rt;
    auto* o = SceneObject::Create("track");
    auto* path = o->AddComponent<SplineComputer>();
    SplinePoint p0, p1;
    p1.position = {0, 0, 10};
    path->spline.SetPoints({p0, p1});
    auto* g = o->AddComponent<SplineMesh>();
    g->spline = Ref<SplineComputer>(path);
    g->AddChannel(Numbered(4), 3);
    auto* modifier = o->AddComponent<TrackMetalRainbowMeshModifier>();
    modifier->colors = {Color::red, Color::blue};
    // Registered as an overrider, the modifier runs as part of Rebuild.
    g->overriders = {Ref<MeshGeneratorHook>(modifier)};
    g->Rebuild();
    ASSERT_EQ(g->mesh->colors().size(), 12u);
    EXPECT_EQ(g->mesh->colors()[4], Color::blue);
    // The modifier still writes colours during this build, so the clearing has to come after it.
    g->clearColor = true;
    g->Rebuild();
    EXPECT_TRUE(g->mesh->colors().empty());
}

TEST(TrackTubeRingMeshModifier, MapsEachRingsV) {
    using D = TrackTubeRingMeshModifier::UVDirection;
    test::Runtime rt;
    // Expected direction per ring.
    struct Case {
        int rings, pad;
        D start, end;
        std::vector<D> expected;
    };
    // The first ring takes the start direction and the last the end direction; a single ring takes
    // the start. Between them, a ring whose index is a multiple of pad crosses to the other half
    // and the rest stay on the half reached. With 6 rings and pad 2, ring 1 holds B, ring 2
    // crosses back, ring 3 holds A and ring 4 crosses again.
    const Case cases[] = {
        {1, 1, D::A, D::B, {D::A}},
        {2, 1, D::A, D::B, {D::A, D::B}},
        {5, 1, D::A, D::B, {D::A, D::AB, D::BA, D::AB, D::B}},
        {5, 0, D::A, D::B, {D::A, D::AB, D::BA, D::AB, D::B}},  // a pad of 0 counts as 1
        {6, 2, D::AB, D::BA, {D::AB, D::B, D::BA, D::A, D::AB, D::BA}},
        {4, 3, D::BA, D::AB, {D::BA, D::A, D::A, D::AB}},
    };
    // A and B squeeze v into the lower or upper half, AB keeps it and BA reverses it. With two
    // rings, vertex 4 has v = 0.667 and lies in ring 1, so B gives about 0.827.
    auto map = [](D d, float v) {
        switch (d) {
            case D::AB: return v;
            case D::A: return 0.49f * v;
            case D::B: return 0.5f + 0.49f * v;
            case D::BA: return 1 - v;
        }
        return v;
    };
    for (const Case& k : cases) {
        const int V = 3;
        auto* g = Generator("tube", Numbered(k.rings * V), V);
        auto before = g->mesh->uv();
        auto* modifier = g->sceneObject().AddComponent<TrackTubeRingMeshModifier>();
        modifier->pad = k.pad;
        modifier->startUvDirection = k.start;
        modifier->endUvDirection = k.end;
        modifier->ModifyMesh(*g);
        const auto& uv = g->mesh->uv();
        for (int ring = 0; ring < k.rings; ++ring)
            for (int i = ring * V; i < (ring + 1) * V; ++i)
                EXPECT_NEAR(uv[i].y, map(k.expected[ring], before[i].y), 1e-6)
                    << k.rings << " rings, pad " << k.pad << ", ring " << ring;
    }
}

}  // namespace
