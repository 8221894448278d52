/*
 * Checks the geometry a mesh computes for itself (bounds, normals and tangents), how it refuses
 * bad triangle lists, and how a skinned renderer poses its mesh from bones. Bounds are computed
 * when triangles are set or on request, so the order of calls matters. In the skinning test,
 * weights, bind poses and bones are tied together by index, and the posed result is read both
 * through BakeMesh and through the mesh that is drawn after a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "tests/engine/math/MathExpect.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

TEST(Mesh, BoundsFollowVerticesWhenTrianglesAreSet) {
    Mesh m;
    m.SetVertices({{-1, 0, 2}, {3, 5, 2}, {0, -2, -4}});
    EXPECT_EQ(m.bounds(), Bounds());  // nothing yet
    // Setting triangles computes the box from the vertices: x runs from -1 to 3, y from -2 to 5
    // and z from -4 to 2.
    m.SetTriangles({0, 1, 2});
    EXPECT_TRUE(test::Near(m.bounds().Min(), {-1, -2, -4}));
    EXPECT_TRUE(test::Near(m.bounds().Max(), {3, 5, 2}));
    // Moving vertices keeps the old box until asked.
    m.SetVertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
    EXPECT_TRUE(test::Near(m.bounds().Max(), {3, 5, 2}));
    m.RecalculateBounds();
    EXPECT_TRUE(test::Near(m.bounds().Max(), {2, 2, 2}));
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.subMeshCount(), 0);
}

TEST(Mesh, RecalculatedNormalsFaceTheViewerOfClockwiseTriangles) {
    struct Case {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        std::vector<Vector3> normals;
    };
    // A quad in the xy plane seen from -z; the same quad wound the other way; and two faces of a
    // box corner sharing one vertex, whose normal is the average of both.
    for (auto& c : {Case{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3},
                         {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
                    Case{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 2, 1}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
                    Case{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                         {0, 1, 2, 0, 3, 1},
                         {Vec3::Normalized({-1, 0, -1}), Vec3::Normalized({-1, 0, -1}), {0, 0, -1}, {-1, 0, 0}}}}) {
        Mesh m;
        m.SetVertices(c.vertices);
        m.SetTriangles(c.triangles);
        // A face normal follows the cross product of the edges from its first corner to the second
        // and third. For the first quad, (0, 1, 0) cross (1, 1, 0) gives (0, 0, -1), towards the
        // viewer. In the last case vertices 0 and 1 belong to both faces and get the average of
        // (0, 0, -1) and (-1, 0, 0), while vertices 2 and 3 keep the normal of their single face.
        m.RecalculateNormals();
        ASSERT_EQ(m.normals().size(), c.normals.size());
        for (size_t i = 0; i < c.normals.size(); ++i) EXPECT_TRUE(test::Near(m.normals()[i], c.normals[i])) << i;
    }
}

TEST(Mesh, TangentsRunAlongUAndAreUnitLength) {
    auto m = test::QuadMesh();
    m->RecalculateTangents();
    ASSERT_EQ(m->tangents().size(), 4u);
    for (auto& t : m->tangents()) {
        EXPECT_TRUE(test::Near(Vector3(t), {1, 0, 0}));
        // The w part holds the handedness as 1 or -1, and either sign passes here.
        EXPECT_FLOAT_EQ(std::abs(t.w), 1.f);
    }
    // No UVs: still unit vectors across the normal.
    Mesh bare;
    bare.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    bare.SetTriangles({0, 1, 2});
    // No normals were given either, yet normals()[0] is read below, so they have to exist by the
    // time the tangents are done.
    bare.RecalculateTangents();
    for (auto& t : bare.tangents()) {
        EXPECT_NEAR(glm::length(Vector3(t)), 1.f, 1e-5f);
        EXPECT_NEAR(glm::dot(Vector3(t), bare.normals()[0]), 0.f, 1e-5f);
    }
}

TEST(Mesh, BadTriangleListsAreRefused) {
    // The runtime collects the log, which is where a refused list leaves its reason.
    test::Runtime rt;
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    struct Case {
        std::vector<int> triangles;
        const char* log;
    };
    // The valid indices for three vertices are 0 to 2, so 3 and -1 are tried as the nearest values
    // on either side.
    for (auto& c : {Case{{0, 1}, "not a multiple of 3"}, Case{{0, 1, 3}, "out of 3 vertices"},
                    Case{{0, -1, 2}, "out of 3 vertices"}}) {
        EXPECT_FALSE(m.SetTriangles(c.triangles, 0));
        EXPECT_TRUE(rt.logs().Contains(c.log));
        // A refused list must leave the triangles set earlier untouched, not half replaced.
        EXPECT_EQ(m.GetTriangles(0), (std::vector<int>{0, 1, 2}));
    }
    // The overload without a submesh index must refuse in the same way, adding or dropping no
    // submesh.
    m.SetTriangles(std::vector<int>{0, 1});
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
}

TEST(Mesh, SkinnedMeshFollowsItsBones) {
    test::Runtime rt;
    auto* root = SceneObject::Create("character");
    auto* boneA = SceneObject::Create("a", &root->transform());
    auto* boneB = SceneObject::Create("b", &root->transform());
    boneB->transform().SetLocalPosition({0, 1, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    // The defaults put the full weight on bone 0, so toA needs no changes and toB needs just
    // another index.
    BoneWeight toA, toB, half;
    toB.boneIndex0 = 1;
    half.boneIndex0 = 0, half.boneIndex1 = 1, half.weight0 = 0.5f, half.weight1 = 0.5f;
    mesh->SetBoneWeights({toA, toB, half});
    // Bind poses: the world-to-bone matrices at rest.
    mesh->SetBindposes({boneA->transform().worldToLocalMatrix(), boneB->transform().worldToLocalMatrix()});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->bones = {Ref<Transform>(&boneA->transform()), Ref<Transform>(&boneB->transform())};

    Mesh rest;
    skin->BakeMesh(rest);
    // At rest each bone's matrix cancels its bind pose, so the baked vertices equal the source
    // ones.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(test::Near(rest.vertices()[i], mesh->vertices()[i]));

    boneB->transform().SetLocalPosition({0, 3, 0});  // moved up by 2
    Mesh posed;
    skin->BakeMesh(posed);
    EXPECT_TRUE(test::Near(posed.vertices()[0], {0, 0, 0}));
    EXPECT_TRUE(test::Near(posed.vertices()[1], {0, 3, 0}));
    // This vertex is weighted half to each bone: bone a leaves it at y 1 and bone b lifts it to 3,
    // so it ends at 0.5 * 1 + 0.5 * 3 = 2.
    EXPECT_TRUE(test::Near(posed.vertices()[2], {1, 2, 0}));
    EXPECT_TRUE(test::Near(posed.bounds().Max(), {1, 3, 0}));
    // The drawn mesh is the posed one, in the renderer's local space.
    root->transform().SetPosition({10, 0, 0});
    rt.Step();
    EXPECT_TRUE(test::Near(skin->drawMesh()->vertices()[1], {0, 3, 0}));
    // The local box runs from 0 to 1 in x, so its centre at 0.5 moves to 10.5 with the character,
    // although the drawn vertices stay local.
    EXPECT_NEAR(skin->bounds().center.x, 10.5f, 1e-4f);
    // Next frame's pose reuses the drawn mesh and keeps its triangles; a baked copy keeps its own pose.
    auto drawn = skin->drawMesh();
    boneB->transform().SetLocalPosition({0, 5, 0});
    rt.Step();
    EXPECT_EQ(skin->drawMesh(), drawn);
    // The bone is now 4 above its rest height, which takes the vertex from 1 to 5. The pointer was
    // taken before the step, so this also shows that the mesh was updated in place.
    EXPECT_TRUE(test::Near(drawn->vertices()[1], {0, 5, 0}));
    EXPECT_EQ(drawn->triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(test::Near(drawn->bounds().Max(), {1, 5, 0}));
    EXPECT_TRUE(test::Near(posed.vertices()[1], {0, 3, 0}));
}
