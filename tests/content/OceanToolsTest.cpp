/*
 * Checks the water tools against numbers worked out by hand: the ringed ocean disc, the grid mesh,
 * the tiling noise and the Gerstner wave offset, along with the push a walking character gives a
 * body. The disc tests set up a generator through Tool and then call GenerateMesh themselves. The
 * last test runs the other helpers one after another in a single runtime.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/water/GenerateOceanMesh.hpp"
#include "content/water/OceanTools.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// Rings are given from the centre outward as radius and doubling flag. Nothing is built here, so a
// test can still add a MeshFilter or a mesh before generating.
GenerateOceanMesh* Tool(int startSegment, std::vector<std::pair<float, bool>> rings) {
    auto* tool = SceneObject::Create("Ocean Mesh")->AddComponent<GenerateOceanMesh>();
    tool->startSegment = startSegment;
    for (auto [radius, doubled] : rings) {
        Ring r;
        r.radius = radius;
        r.doubleVertices = doubled;
        tool->rings.push_back(r);
    }
    return tool;
}

}  // namespace

// Four segments, then a doubling ring and one that keeps its count: 1 + 4 + 8 + 8 vertices and
// 4 + 12 + 16 triangles, all wound one way seen from above, flat and facing up.
TEST(OceanDisc, RingsDoublingOutwardMakeOneFlatWinding) {
    test::Runtime rt;
    // The first ring has startSegment vertices whatever its flag says; the flag on the second
    // takes it from 4 to 8. The triangles are a fan of 4, then 4 + 8 between the first two rings
    // and 8 + 8 between the last two.
    auto* tool = Tool(4, {{10, true}, {20, true}, {40, false}});
    auto* filter = tool->sceneObject().AddComponent<MeshFilter>();
    tool->GenerateMesh();
    ASSERT_TRUE(tool->mesh);
    EXPECT_EQ(filter->sharedMesh, tool->mesh);
    const Mesh& m = *tool->mesh;
    EXPECT_EQ(m.vertexCount(), 21);
    const auto tris = m.triangles();
    ASSERT_EQ(tris.size(), 32u * 3);
    // The sign of the cross product's y tells which way a triangle faces. One with no area counts
    // for neither side, so it too keeps the total from reaching 32.
    int up = 0, down = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 a = m.vertices()[size_t(tris[i])], b = m.vertices()[size_t(tris[i + 1])],
                      c = m.vertices()[size_t(tris[i + 2])];
        const float y = glm::cross(b - a, c - a).y;
        (y > 0 ? up : down) += y != 0;
    }
    EXPECT_TRUE(up == 32 || down == 32) << up << " / " << down;
    for (size_t i = 0; i < m.vertices().size(); ++i) {
        EXPECT_EQ(m.vertices()[i].y, 0);
        EXPECT_EQ(m.normals()[i], Vector3(0, 1, 0));
        // Texture coordinates follow the position, not the ring: the vertex at x = 10 gets u =
        // 0.125, and the texture repeats every 80 units.
        EXPECT_FLOAT_EQ(m.uv()[i].x, m.vertices()[i].x * 0.0125f);
        EXPECT_FLOAT_EQ(m.uv()[i].y, m.vertices()[i].z * 0.0125f);
    }
    EXPECT_FLOAT_EQ(m.vertices()[1].x, 10);  // the first ring starts on +x
}

TEST(OceanDisc, TooFewSegmentsOrNoRingsChangeNothing) {
    test::Runtime rt;
    auto* noRings = Tool(4, {});
    noRings->GenerateMesh();
    EXPECT_FALSE(noRings->mesh);
    auto* two = Tool(2, {{10, true}});
    // A mesh of one vertex serves as a marker: if it still has one vertex afterwards, the refused
    // call left it alone.
    two->mesh = std::make_shared<Mesh>();
    two->mesh->SetVertices({Vector3(1, 2, 3)});
    two->GenerateMesh();
    EXPECT_EQ(two->mesh->vertexCount(), 1);
}

TEST(OceanTools, GridNoiseWavesAndPush) {
    test::Runtime rt;
    auto grid = MeshUtility::GenerateGridMesh(2, 3, 1, 1);
    // 2 by 3 cells need 3 by 4 vertices and two triangles a cell. The grid is centred, so its
    // first corner lies at minus half of each side.
    EXPECT_EQ(grid->vertexCount(), 12);
    EXPECT_EQ(grid->triangles().size(), 12u * 3);
    EXPECT_FLOAT_EQ(grid->vertices().front().x, -1);
    EXPECT_FLOAT_EQ(grid->vertices().front().z, -1.5f);

    auto* noise = SceneObject::Create("Noise")->AddComponent<GenerateNoise>();
    noise->textureSize = 32;
    // Column 32 is column 0 of the next copy of the texture, so equal samples mean no seam there.
    for (int j : {0, 7, 31}) EXPECT_FLOAT_EQ(noise->Sample(0, j), noise->Sample(32, j)) << "tiles across, row " << j;
    const auto written = noise->Generate();
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(written.parent_path(), GenerateNoise::OutputFolder());

    Material water("Water/Surface");
    // Only the first wave has any amplitude, so the sum is that wave alone. At phase 0 it shifts x
    // by 0.5 and leaves the height at 0; a quarter wave on, at x = pi/2, the shift is 0 and the
    // height is the full 1.
    water.SetVector("_GAmplitude", Vector4(1, 0, 0, 0));
    water.SetVector("_GFinalFrequency", Vector4(1, 0, 0, 0));
    water.SetVector("_GSteepness", Vector4(0.5f, 0, 0, 0));
    water.SetVector("_GDirectionAB", Vector4(1, 0, 0, 0));
    const Vector3 atOrigin = OceanWaveUtils::GerstnerOffset(water, Vector3(0.f), 0);
    EXPECT_NEAR(atOrigin.x, 0.5f, 1e-5f);
    EXPECT_NEAR(atOrigin.y, 0, 1e-5f);
    const Vector3 quarter = OceanWaveUtils::GerstnerOffset(water, Vector3(1.5707963f, 0, 0), 0);
    EXPECT_NEAR(quarter.x, 0, 1e-5f);
    EXPECT_NEAR(quarter.y, 1, 1e-5f);

    auto* box = SceneObject::Create("Box");
    box->layer = 3;
    auto* body = box->AddComponent<Rigidbody>();
    // With mass 1 an impulse equals the change in velocity, and without gravity y stays 0 through
    // the step.
    body->SetMass(1);
    body->SetUseGravity(false);
    box->AddComponent<BoxCollider>();
    auto* push = SceneObject::Create("Walker")->AddComponent<BasicRigidBodyPush>();
    push->pushLayers = 1u << 3;
    ControllerColliderHit hit;
    hit.rigidbody = body;
    // The upward 0.2 is dropped, leaving a horizontal direction of length 1. The expected 0.66 and
    // 0.88 are that direction times 1.1, from this hit alone.
    hit.moveDirection = Vector3(0.6f, 0.2f, 0.8f);
    push->OnControllerColliderHit(hit);
    hit.moveDirection = Vector3(0, -0.5f, 1);  // stepping down onto it pushes nothing
    push->OnControllerColliderHit(hit);
    rt.Step();
    EXPECT_NEAR(body->velocity().x, 0.66f, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 0.88f, 1e-4f);
}
