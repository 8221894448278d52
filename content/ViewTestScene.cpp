/*
 * Builds a small fixed scene entirely in code, with no asset files for its meshes, sound or
 * layout. MeshBuilder collects vertices and triangles for the plane, box and sphere functions, and
 * Solid turns a mesh into a coloured object. Element lays out the UI rectangles, and Hum
 * synthesises a clip once and keeps it in the resource cache. Build puts all of this together when
 * the scene registered under its name is built.
 */
#include "content/ViewTestScene.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace content {
namespace {
using namespace eng;

// Colours the end-to-end test looks for.
constexpr Color kSky{0.53f, 0.75f, 0.95f, 1};
constexpr Color kGround{0.30f, 0.58f, 0.26f, 1};
constexpr Color kPanel{0.08f, 0.10f, 0.30f, 1};

// Gathers one mesh. The three vertex arrays grow together, so an index returned by Vertex is valid
// in each of them.
struct MeshBuilder {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;

    int Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return int(vertices.size()) - 1;
    }
    // Front faces wind clockwise seen from outside: the side the normals point to.
    void Triangle(int a, int b, int c) {
        // The cross product shows which way the current order faces. For Plane(60), the first
        // three corners give (0, 3600, 0), which agrees with the up normal, so the order stays; a
        // negative dot product swaps two corners. Callers therefore need correct normals, not a
        // correct winding.
        Vector3 facing = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        Vector3 outward = normals[a] + normals[b] + normals[c];
        if (glm::dot(facing, outward) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    // Corners are named as seen from the front and go round the edge; both triangles share the bl
    // to tr diagonal.
    void Quad(int bl, int tl, int tr, int br) {
        Triangle(bl, tl, tr);
        Triangle(bl, tr, br);
    }
    // Moves the arrays into the mesh, which leaves the builder spent: call it once, after the last
    // triangle.
    std::shared_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uvs));
        mesh->SetTriangles(std::move(triangles));
        mesh->RecalculateBounds();
        return mesh;
    }
};

std::shared_ptr<Mesh> Plane(float size) {
    MeshBuilder b;
    float h = size / 2;
    Vector3 up(0, 1, 0);
    b.Quad(b.Vertex({-h, 0, -h}, up, {0, 0}), b.Vertex({-h, 0, h}, up, {0, 1}), b.Vertex({h, 0, h}, up, {1, 1}),
           b.Vertex({h, 0, -h}, up, {1, 0}));
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Box() {
    MeshBuilder b;
    const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals) {
        // The top and bottom faces need another up vector, because crossing the Y axis with a
        // normal along Y gives zero and would flatten the face to a line.
        Vector3 up = std::fabs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 right = glm::cross(up, -n);
        // Steps from the cube's centre to a face corner, then halves it for a cube of side 1. For
        // normal (0, 0, -1), right is (1, 0, 0) and corner(-1, -1) is (-0.5, -0.5, -0.5). Faces
        // don't share vertices, so each keeps its own flat normal.
        auto corner = [&](float r, float u) { return (n + right * r + up * u) * 0.5f; };
        b.Quad(b.Vertex(corner(-1, -1), n, {0, 0}), b.Vertex(corner(-1, 1), n, {0, 1}),
               b.Vertex(corner(1, 1), n, {1, 1}), b.Vertex(corner(1, -1), n, {1, 0}));
    }
    return b.Build("Box");
}

// Makes a sphere of diameter 1 from rows of latitude, south pole first. Each row has one vertex
// more than it has segments: the last repeats the first position with u = 1, so the texture closes
// at the seam. Sphere(16, 24) has 17 x 25 = 425 vertices.
std::shared_ptr<Mesh> Sphere(int rings, int segments) {
    MeshBuilder b;
    const float pi = 3.14159265f;
    for (int i = 0; i <= rings; ++i) {
        float lat = -pi / 2 + pi * float(i) / float(rings);
        for (int j = 0; j <= segments; ++j) {
            float lon = 2 * pi * float(j) / float(segments);
            Vector3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            b.Vertex(n * 0.5f, n, {float(j) / float(segments), float(i) / float(rings)});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            int a = i * (segments + 1) + j;
            int c = a + segments + 1;
            // At the poles a whole row shares one point, so one triangle of each cell there would
            // have no area. Leaving those out gives 768 - 48 = 720 triangles for Sphere(16, 24).
            if (i > 0) b.Triangle(a, c, a + 1);
            if (i + 1 < rings) b.Triangle(a + 1, c, c + 1);
        }
    return b.Build("Sphere");
}

std::shared_ptr<Material> Lit(Color color) {
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(color);
    return m;
}

// The mesh may be shared between objects, but each call makes its own material, so colours stay
// independent.
SceneObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, Color color, Vector3 position, Vector3 scale,
                   float yaw = 0) {
    auto* o = SceneObject::Create(name);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    o->transform().SetRotation(Quat::Euler(0, yaw, 0));
    o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(Lit(color));
    return o;
}

// With equal anchors, size is the element's real size. With anchors apart, it is added to the span
// between them, so a negative value makes a margin.
RectTransform* Element(const char* name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 position, Vector2 size) {
    auto* o = SceneObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// A quiet, looping two-note hum, so a run with a sound card is heard.
AudioClip* Hum() {
    const std::string name = "ViewTest/Hum";
    auto& cache = Runtime::Current().resources();
    // Building the scene again reuses the cached clip instead of synthesising a second one under
    // the same name.
    if (auto* existing = Resources::Load<AudioClip>(name)) return existing;
    const int rate = 22050;
    // One second of mono sound. Both 220 Hz and 330 Hz complete whole cycles in that time, so the
    // loop joins without a click.
    auto clip = AudioClip::Create(name, rate, 1, rate);
    if (!clip) return nullptr;
    std::vector<float> pcm(rate);
    for (int i = 0; i < rate; ++i) {
        float t = float(i) / rate;
        // The amplitudes add up to at most 0.3, well inside the -1 to 1 range, so nothing clips.
        pcm[i] = 0.2f * std::sin(2 * 3.14159265f * 220 * t) + 0.1f * std::sin(2 * 3.14159265f * 330 * t);
    }
    clip->SetData(pcm, 0);
    // The cache takes ownership; the caller gets a plain pointer that it must not delete.
    return static_cast<AudioClip*>(cache.Add(name, std::move(clip)));
}

void Build(Scene&) {
    auto* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, 4, -9});
    cameraObject->transform().LookAt({0, 0.5f, 1});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kSky;
    camera->fieldOfView = 55;

    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;

    Solid("Ground", Plane(60), kGround, {0, 0, 0}, {1, 1, 1});
    auto box = Box();
    // Each solid's height is half its scale, so it rests on the ground at y = 0: here 0.6 for a
    // side of 1.2.
    Solid("Red Box", box, Color(0.85f, 0.15f, 0.10f, 1), {-2.6f, 0.6f, 1.0f}, {1.2f, 1.2f, 1.2f}, 20);
    Solid("Blue Box", box, Color(0.15f, 0.30f, 0.90f, 1), {0.2f, 0.9f, 3.0f}, {1.8f, 1.8f, 1.8f}, -15);
    Solid("Yellow Box", box, Color(0.95f, 0.80f, 0.15f, 1), {2.8f, 0.5f, 0.2f}, {1, 1, 1}, 40);
    Solid("Sphere", Sphere(16, 24), Color(0.90f, 0.90f, 0.92f, 1), {1.0f, 0.7f, -1.6f}, {1.4f, 1.4f, 1.4f});

    auto* burst = SceneObject::Create("Burst");
    burst->transform().SetPosition({-0.6f, 2.2f, 0.5f});
    // Added first: the system's own creation step, which would add a bare one, runs after the builder.
    auto* particleRenderer = burst->AddComponent<ParticleSystemRenderer>();
    auto particleMaterial = std::make_shared<Material>("Particles/Standard Unlit");
    particleMaterial->SetColor(Color::white);
    particleRenderer->SetSharedMaterial(particleMaterial);
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->main.duration = 1.5f;
    particles->main.startLifetime = MinMaxCurve(1.2f, 2.0f);
    particles->main.startSpeed = MinMaxCurve(1.5f, 3.5f);
    particles->main.startSize = MinMaxCurve(0.15f, 0.35f);
    particles->main.startColor = MinMaxGradient(Color(1, 0.55f, 0.1f, 1), Color(1, 0.9f, 0.3f, 1));
    particles->main.gravityModifier = 0.4f;
    // No steady emission, so particles come only from the burst of 80 at time 0.
    particles->emission.rateOverTime = 0;
    particles->emission.bursts = {{0, 80}};
    particles->shape.shapeType = ParticleSystemShapeType::Sphere;
    particles->shape.radius = 0.2f;
    // A fixed seed keeps the burst's random choices the same from run to run, so screenshots can
    // be compared.
    particles->randomSeed = 7;

    auto* speaker = SceneObject::Create("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->clip = Hum();
    source->loop = true;
    source->volume = 0.3f;  // starts on its own once the scene is up (play on awake)

    // A panel in the top left corner, sized for a 1920 x 1080 layout.
    auto* canvasObject = SceneObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    Transform& root = canvasObject->transform();
    // Anchor and pivot are both the top left corner, so the offset puts the panel 40 units in and
    // 40 down.
    auto* panel = Element("Panel", root, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {640, 240});
    panel->sceneObject().AddComponent<Image>()->color = kPanel;
    // Stretches across the panel's top edge: 640 - 60 = 580 wide, starting 30 in, which leaves 30
    // free on either side.
    auto* label = Element("Label", panel->transform(), {0, 1}, {1, 1}, {0, 1}, {30, -20}, {-60, 100});
    auto* text = label->sceneObject().AddComponent<Text>();
    text->text = "Brontix <color=#ffcc33>view</color> test";
    text->fontSize = 56;
    text->alignment = TextAnchor::MiddleLeft;
    auto* track = Element("Bar", panel->transform(), {0, 0}, {1, 0}, {0, 0}, {30, 40}, {-60, 50});
    track->sceneObject().AddComponent<Image>()->color = Color(0.2f, 0.22f, 0.4f, 1);
    // Anchored to all four corners with no extra size, so it covers the track exactly; fillAmount
    // then shows 0.65 of 580, or 377 units.
    auto* fill = Element("Fill", track->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* image = fill->sceneObject().AddComponent<Image>();
    image->color = Color(1, 0.55f, 0.1f, 1);
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->fillAmount = 0.65f;
}
}  // namespace

// Only registers the builder; no object is created here.
void RegisterViewTestScene() { eng::SceneManager::RegisterNamed("ViewTest", Build); }

}  // namespace content
