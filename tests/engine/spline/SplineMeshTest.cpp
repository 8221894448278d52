#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/spline/MeshGenerator.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

// One quad from z 0 to 1, x -1..1, facing up; v = z.
std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}});
    m->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    m->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->SetTriangles({0, 2, 1, 0, 3, 2});
    return m;
}

struct Rig {
    SplineComputer* path;
    SplineMesh* mesh;
};

// A 10 m straight path along +z and a generator with one quad channel.
Rig StraightRig(int count = 1) {
    auto* o = SceneObject::Create("Road");
    auto* path = o->AddComponent<SplineComputer>();
    SplinePoint a, b;
    b.position = {0, 0, 10};
    path->spline.SetType(SplineType::Linear);
    path->spline.SetPoints({a, b});
    o->AddComponent<MeshFilter>();
    auto* gen = o->AddComponent<SplineMesh>();
    gen->spline = Ref<SplineComputer>(path);
    gen->AddChannel(Quad(), count);
    return {path, gen};
}

// Writes its name into a shared log, and the mesh what it is told to.
class Recorder : public MeshGeneratorHook {
public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    bool writeExtras = false;
    float lift = 0;
    void ModifyMesh(MeshGenerator& g) override {
        log->push_back(label + " uv2=" + std::to_string(g.mesh->uv2().size()) +
                       " colors=" + std::to_string(g.mesh->colors().size()));
        if (writeExtras) {
            g.mesh->SetUVs(1, std::vector<Vector2>(static_cast<size_t>(g.mesh->vertexCount()), Vector2(1)));
            g.mesh->SetUVs(2, std::vector<Vector2>(static_cast<size_t>(g.mesh->vertexCount()), Vector2(2)));
            g.mesh->SetColors(std::vector<Color>(static_cast<size_t>(g.mesh->vertexCount()), Color::red));
        }
        if (lift != 0) {
            auto v = g.mesh->vertices();
            for (auto& p : v) p.y += lift;
            g.mesh->SetVertices(v);
        }
    }
};

TEST(SplineMesh, AfterBuildOrder) {
    test::Runtime rt;
    Rig rig = StraightRig(2);
    std::vector<std::string> log;
    auto* first = rig.mesh->sceneObject().AddComponent<Recorder>();
    first->log = &log, first->label = "first", first->writeExtras = true;
    auto* second = rig.mesh->sceneObject().AddComponent<Recorder>();
    second->log = &log, second->label = "second", second->lift = 5;
    rig.mesh->overriders = {Ref<MeshGeneratorHook>(first), Ref<MeshGeneratorHook>(), Ref<MeshGeneratorHook>(second)};
    rig.mesh->clearUv2 = true;
    rig.mesh->clearColor = true;
    rig.mesh->Rebuild();

    // In array order, the empty entry skipped, each seeing what the one before wrote.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "first uv2=0 colors=8");
    EXPECT_EQ(log[1], "second uv2=8 colors=8");
    // Then the clear flags: what the overriders wrote in this build is gone, the rest stays.
    const Mesh& m = *rig.mesh->mesh;
    EXPECT_TRUE(m.uv2().empty());
    EXPECT_EQ(m.uv3().size(), 8u);
    EXPECT_TRUE(m.colors().empty());
    // Then the bounds, taking the overriders' moves.
    EXPECT_NEAR(m.bounds().Min().y, 5, 1e-5);
    EXPECT_NEAR(m.bounds().Max().z, 10, 1e-5);
    EXPECT_EQ(rig.mesh->GetComponent<MeshFilter>()->sharedMesh, rig.mesh->mesh);
}

TEST(SplineMesh, StretchedUvOnTwoCopies) {
    test::Runtime rt;
    Rig rig = StraightRig(2);
    auto& c = rig.mesh->channels[0];
    c._applyUvBigScale = true;
    c.SetBigUvScaleY(3);
    c.uvScale = {1, 2};
    c.uvOffset = {0, 0.5f};
    rig.mesh->Rebuild();
    const auto& uv = rig.mesh->mesh->uv();
    ASSERT_EQ(uv.size(), 8u);
    // v = 3 * (f + (t - f) * p), then scaled by 2 and offset by 0.5; copy 0 spans 0..0.5, copy 1 0.5..1.
    const float expected[8] = {0.5f, 0.5f, 3.5f, 3.5f, 3.5f, 3.5f, 6.5f, 6.5f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(uv[i].y, expected[i], 1e-4) << i;
    EXPECT_EQ(uv[1].x, 1.f);  // u as the sample has it
    // Without the mode the sample's v repeats once per copy.
    c._applyUvBigScale = false;
    rig.mesh->Rebuild();
    EXPECT_NEAR(rig.mesh->mesh->uv()[2].y, 2.5f, 1e-4);
    EXPECT_NEAR(rig.mesh->mesh->uv()[6].y, 2.5f, 1e-4);
}

TEST(SplineMesh, CopyCountClipRangeScaleAndOffset) {
    test::Runtime rt;
    Rig rig = StraightRig(4);
    auto& c = rig.mesh->channels[0];
    struct Case {
        int count;
        double from, to;
        int vertices;
    };
    const Case cases[] = {{4, 0, 1, 16}, {1, 0, 1, 4}, {0, 0, 1, 40}, {0, 0, 0.5, 20}, {0, 0.25, 0.75, 20},
                          {3, 0.5, 1, 12}, {2, 0.6, 0.4, 0}};
    for (const Case& k : cases) {
        c.count = k.count, c.clipFrom = k.from, c.clipTo = k.to;
        rig.mesh->Rebuild();
        EXPECT_EQ(rig.mesh->mesh->vertexCount(), k.vertices) << k.count << " " << k.from << ".." << k.to;
    }
    c.count = 1, c.clipFrom = 0.5, c.clipTo = 1;
    c.minScale = {3, 1, 1};
    rig.mesh->offset = {2, 0.5f, 0};
    rig.mesh->Rebuild();
    const auto& v = rig.mesh->mesh->vertices();
    EXPECT_NEAR(v[0].x, -3 + 2, 1e-4);  // left edge of the sample, scaled, then offset to the right
    EXPECT_NEAR(v[1].x, 3 + 2, 1e-4);
    EXPECT_NEAR(v[0].y, 0.5f, 1e-4);
    EXPECT_NEAR(v[0].z, 5, 1e-4);
    EXPECT_NEAR(v[2].z, 10, 1e-4);
}

TEST(SplineMesh, RebuildsWhenItsSplineChanges) {
    test::Runtime rt;
    Rig rig = StraightRig(1);
    rt.Step();
    int built = rig.mesh->buildCount();
    EXPECT_GE(built, 1);
    rt.Step();
    EXPECT_EQ(rig.mesh->buildCount(), built);  // nothing changed
    SplinePoint end;
    end.position = {0, 0, 20};
    rig.path->spline.SetPoint(1, end);
    rt.Step();
    EXPECT_EQ(rig.mesh->buildCount(), built + 1);
    EXPECT_NEAR(rig.mesh->mesh->bounds().Max().z, 20, 1e-4);
}

TEST(SplineMesh, BendsCopiesAlongACurveAndMirrorsNegativeScale) {
    test::Runtime rt;
    Rig rig = StraightRig(8);
    // A quarter circle of radius 10 in the x-z plane.
    std::vector<SplinePoint> pts;
    for (int i = 0; i <= 18; ++i) {
        SplinePoint p;
        float a = 3.14159265f / 2 * i / 18;
        p.position = {10 - 10 * std::cos(a), 0, 10 * std::sin(a)};
        pts.push_back(p);
    }
    rig.path->spline.SetType(SplineType::CatmullRom);
    rig.path->spline.SetPoints(pts);
    rig.mesh->Rebuild();
    for (const Vector3& p : rig.mesh->mesh->vertices()) {
        float r = glm::length(Vector3(p.x - 10, 0, p.z));
        EXPECT_TRUE(std::fabs(r - 9) < 0.05f || std::fabs(r - 11) < 0.05f) << r;  // the road's edges, 1 m each side
    }
    auto before = rig.mesh->mesh->GetTriangles(0);
    rig.mesh->channels[0].minScale = {-1, 1, 1};
    rig.mesh->Rebuild();
    auto after = rig.mesh->mesh->GetTriangles(0);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before[1], after[2]);  // winding turned so the mirrored copy still faces up
    EXPECT_NEAR(rig.mesh->mesh->normals()[0].y, 1, 1e-4);
}

TEST(SplineMesh, TemplateCopyKeepsEverySetting) {
    test::Runtime rt;
    auto* outside = SceneObject::Create("Other road")->AddComponent<SplineComputer>();
    auto* tpl = Templates::Create("Road");
    auto* path = tpl->AddComponent<SplineComputer>();
    SplineComputerSettings& p = *path;
    SplinePoint a, b;
    b.position = {0, 2, 10};
    b.size = 2;
    b.color = Color::red;
    p.spline.SetType(SplineType::CatmullRom);
    p.spline.SetPoints({a, b});
    p.spline.SetClosed(true);
    p.sampleSpacing = 0.5f;
    ASSERT_FALSE(p == SplineComputerSettings{});
    tpl->AddComponent<MeshFilter>();
    auto* hook = tpl->AddComponent<Recorder>();
    auto* gen = tpl->AddComponent<SplineMesh>();
    MeshGeneratorSettings& g = *gen;
    g.spline = Ref<SplineComputer>(outside);
    g.offset = Vector3(1, 2, 3);
    g.overriders = {Ref<MeshGeneratorHook>(hook), Ref<MeshGeneratorHook>()};
    g.clearUv2 = g.clearUv3 = g.clearUv4 = g.clearColor = true;
    g.updateCollider = false;
    ASSERT_FALSE(g == MeshGeneratorSettings{});

    SplineComputer* pathCopy = Instantiate(*path);
    ASSERT_NE(pathCopy, nullptr);
    EXPECT_TRUE(pathCopy->settings() == p);

    SceneObject* copy = Instantiate(*tpl);
    auto* genCopy = copy->GetComponent<SplineMesh>();
    ASSERT_NE(genCopy, nullptr);
    // A hook inside the copied hierarchy is the copy's own; the outside spline stays shared.
    ASSERT_EQ(genCopy->overriders.size(), 2u);
    EXPECT_EQ(genCopy->overriders[0].Get(), copy->GetComponent<Recorder>());
    EXPECT_NE(genCopy->overriders[0].Get(), hook);
    genCopy->overriders[0] = Ref<MeshGeneratorHook>(hook);
    EXPECT_TRUE(genCopy->settings() == g);
}

}  // namespace
}  // namespace eng
