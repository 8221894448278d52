/*
 * Checks three generators that turn a few numbers into geometry: an arena of rings, a half circle
 * of crowd bars and a spiral laid into a spline. A test fills in the fields and then calls
 * OnValidate, which does the building, so the fields have to be set first. The results are
 * compared with counts and positions worked out by hand from the same numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/modes/trackpieces/ArenaGenerators.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A unit cube around the origin with 8 shared corners, so a copied bar adds exactly 8 vertices.
// The bits of i choose the sides: 5 is binary 101 and gives (0.5, -0.5, 0.5). Only the two faces
// across z have triangles, as the tests count vertices and look at positions.
std::shared_ptr<Mesh> EightCornerBox() {
    auto m = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f});
    m->SetVertices(v);
    m->SetTriangles({0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5});
    return m;
}

TEST(MeshGen, DefaultsGiveFourGroups) {
    test::Runtime rt;
    auto* o = SceneObject::Create("arena");
    o->AddComponent<MeshFilter>();
    auto* gen = o->AddComponent<MeshGen>();
    gen->sampleBarMesh = EightCornerBox();
    gen->OnValidate();
    auto mesh = o->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->subMeshCount(), 4);
    // A double ring: two bands of 4 x 24 vertices and 24 bars of 8; an annulus: 2 x 24.
    const int doubleRing = 2 * 4 * 24 + 24 * 8, annulus = 2 * 24;
    // A double ring has 192 + 192 = 384 vertices and an annulus 48, so seven of each make 2688 +
    // 336 = 3024.
    EXPECT_EQ(mesh->vertexCount(), 4 * doubleRing + 3 * doubleRing + 4 * annulus + 3 * annulus);
    // Group 3: four annuli of 24 segments, two triangles each.
    EXPECT_EQ(mesh->GetTriangles(2).size(), 4u * 24 * 2 * 3);
    // The last group has three annuli, so 3 * 24 * 2 * 3 = 432 indices.
    EXPECT_EQ(mesh->GetTriangles(3).size(), 3u * 24 * 2 * 3);
    // The annuli lie at -0.02 between r1 and r8, their UVs their x and z.
    for (int i : mesh->GetTriangles(2)) {
        const Vector3& p = mesh->vertices()[i];
        EXPECT_NEAR(p.y, -0.02f, 1e-6);
        float r = std::hypot(p.x, p.z);
        // The rings run from radius 2 to 16; the margin of 0.01 absorbs rounding.
        EXPECT_TRUE(r > 1.99f && r < 16.01f);
        EXPECT_EQ(mesh->uv()[i], Vector2(p.x, p.z));
    }
}

TEST(CrowdPP, HalfCircleOfBars) {
    test::Runtime rt;
    auto* o = SceneObject::Create("crowd");
    auto* crowd = o->AddComponent<CrowdPP>();
    crowd->sampleBarMesh = EightCornerBox();
    crowd->radius = 10, crowd->length = 4, crowd->width = 1, crowd->height = 2, crowd->segment = 6;
    crowd->OnValidate();
    // The test adds no MeshFilter, so the crowd component has to provide it.
    auto mesh = o->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(mesh->vertexCount(), 6 * 8);
    // The bars lie in the mesh one after another, 8 vertices each, and the mean of the corners is
    // a bar's centre whatever its size or turn. Centres lie at radius + length / 2 = 12. Bar 3 is
    // at half of pi, so at (0, -2, 12), and the last bar is at 150 degrees, not 180.
    for (int i = 0; i < 6; ++i) {
        Vector3 c(0.f);
        for (int k = 0; k < 8; ++k) c += mesh->vertices()[i * 8 + k] / 8.f;
        float a = i / 6.f * 3.14159265f;
        EXPECT_NEAR(c.x, 12 * std::cos(a), 1e-4) << i;
        EXPECT_NEAR(c.z, 12 * std::sin(a), 1e-4) << i;
        EXPECT_NEAR(c.y, -2, 1e-4);
    }
}

TEST(TrackSplineComputerSpiral, HelixPointsAndNormals) {
    test::Runtime rt;
    auto* splineObject = SceneObject::Create("spline");
    auto* computer = splineObject->AddComponent<SplineComputer>();
    // The spiral fills the points the spline already has, so the three made here decide how many
    // are placed.
    computer->spline.SetPoints(std::vector<SplinePoint>(3));
    auto* o = SceneObject::Create("spiral");
    o->transform().SetPosition({1, 2, 3});
    o->transform().SetRotation(Quat::Euler(0, 90, 0));  // local forward = world right
    auto* spiral = o->AddComponent<TrackSplineComputerSpiral>();
    spiral->splineComputer = Ref<SplineComputer>(computer);
    // Point k is at k * 90 degrees on a circle of radius 10 and 5 * k further along the local
    // forward axis.
    spiral->startAngle = 0, spiral->deltaAngle = 90, spiral->radius = 10, spiral->heightFallOff = 5;
    spiral->OnValidate();
    const auto& p = computer->spline.points();
    // Local (10, 0, 0), (0, 10, 5), (-10, 0, 10); local x is world -z, y is up, z is world +x.
    const Vector3 positions[3] = {{1, 2, -7}, {6, 12, 3}, {11, 2, 13}};
    // The normals point from the helix inwards to its axis. The first point is 10 towards -z from
    // the axis, so its normal is +z.
    const Vector3 normals[3] = {{0, 0, 1}, {0, -1, 0}, {0, 0, -1}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(glm::distance(p[k].position, positions[k]), 0, 1e-4) << k;
        EXPECT_NEAR(glm::distance(p[k].normal, normals[k]), 0, 1e-4) << k;
    }
}

}  // namespace
