/*
 * Builds the sea in code: generated meshes, materials, a synthesised splash and the scene objects
 * that carry them. The meshes and shared materials are cached through weak pointers, so callers
 * get one instance while somebody holds it, and a call after the last owner has let go builds it
 * anew. PlaceOcean assembles the level's part, while the water cameras and the under-water effect
 * are set up by separate calls. These all fetch the surface material from OceanMaterial, which is
 * how they come to share one.
 */
#include "content/water/OceanContent.hpp"

#include <cmath>
#include <vector>

#include "content/water/GenerateOceanMesh.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Shader.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "engine/render/Camera.hpp"
#include "game/vehicle/camera/CameraFXUnderWater.hpp"
#include "game/water/CameraDepthCapture.hpp"
#include "game/water/OceanCollison.hpp"
#include "game/water/OceanRendering.hpp"

using namespace eng;

namespace content {
namespace {

constexpr float kBelowTrack = 6;   // the surface under the track's lowest point
constexpr float kDepth = 30;       // of the water volume
constexpr float kMargin = 150;     // volume beyond the footprint: a car thrown off sideways still lands in it

// Rings out to the far plane, the segments doubling while the rings are close.
std::shared_ptr<Mesh> DiscMesh() {
    static std::weak_ptr<Mesh> cached;
    if (auto m = cached.lock()) return m;
    auto* o = SceneObject::Create("Ocean Mesh Tool");
    auto* tool = o->AddComponent<GenerateOceanMesh>();
    tool->startSegment = 16;
    // Listed from the centre outward. The first six radii, up to 192, ask for doubling; the last
    // three do not, which holds the vertex count down far from the centre.
    for (float r : {6.f, 12.f, 24.f, 48.f, 96.f, 192.f, 384.f, 700.f, 1000.f}) {
        Ring ring;
        ring.radius = r;
        ring.doubleVertices = r <= 192;
        tool->rings.push_back(ring);
    }
    // Works from startSegment and rings, so both must be filled first.
    tool->GenerateMesh();
    // Taken before the tool object is destroyed: from then on this pointer keeps the mesh alive,
    // as the cache is only weak.
    auto mesh = tool->mesh;
    DestroyImmediate(o);
    cached = mesh;
    return mesh;
}

// A box under the surface for the under-water mask: top at 0, kDepth deep, out to the far plane.
std::shared_ptr<Mesh> VolumeMesh() {
    static std::weak_ptr<Mesh> cached;
    if (auto m = cached.lock()) return m;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Ocean Volume";
    // Equal to the disc's last ring radius; change one without the other and the box and the
    // visible surface end at different distances.
    const float r = 1000, d = kDepth;
    // Corners 0 to 3 are the top and 4 to 7 the bottom, corner i + 4 lying straight under corner
    // i. The index list relies on that order.
    mesh->SetVertices({{-r, 0, -r}, {r, 0, -r}, {r, 0, r}, {-r, 0, r}, {-r, -d, -r}, {r, -d, -r}, {r, -d, r}, {-r, -d, r}});
    // Two triangles for each of the six faces, wound so that the cross product of the edges from
    // the first corner to the second and third points out of the box: 0, 2, 1 gives +y on the top.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6,
                        3, 0, 4, 3, 4, 7});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    cached = mesh;
    return mesh;
}

// A short burst of low noise with a falling hiss.
AudioClip* SplashClip() {
    constexpr const char* kName = "Water/Splash";
    if (auto* clip = Resources::Load<AudioClip>(kName)) return clip;
    constexpr int rate = 22050;
    std::vector<float> pcm(size_t(rate * 1.2));
    // A fixed seed, so the samples come out the same whenever the clip is built.
    uint32_t seed = 12345;
    float low = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, so 0 maps to -1 and the largest value, 16777215, to just under
        // 1.
        const float noise = static_cast<float>(seed >> 8) / 8388608.f - 1.f;
        // A one-pole low-pass: each sample moves 8% of the way to the noise, so a step from 0 to 1
        // gives 0.08, then 0.1536.
        low += (noise - low) * 0.08f;
        const float t = static_cast<float>(i) / rate;
        // Climbs from 0 over the first 1/60 s, so the sound does not start with a click, and has
        // decayed to about 0.015 at the end, 1.2 s in.
        const float env = std::exp(-3.5f * t) * std::min(1.f, t * 60);
        // The hiss has a decay of its own on top of the envelope, falling as exp(-9.5t) against
        // exp(-3.5t) for the rumble, so the tail is nearly all low noise.
        pcm[i] = env * (0.7f * low * 3 + 0.25f * noise * std::exp(-6 * t));
    }
    auto clip = AudioClip::Create(kName, static_cast<int>(pcm.size()), 1, rate);
    if (!clip) return nullptr;
    clip->SetData(pcm, 0);
    return static_cast<AudioClip*>(Runtime::Current().resources().Add(kName, std::move(clip)));
}

SceneObject* Child(const char* name, Transform& parent, Vector3 local = Vector3(0.f)) {
    auto* o = SceneObject::Create(name, &parent);
    o->transform().SetLocalPosition(local);
    return o;
}

CarContactWaterHandler* CarHandlerTemplate(Transform& parent) {
    auto* o = Child("Car Water Handler", parent);
    // Switched off before the component is added, so the template itself stays idle and its fields
    // are filled before anything can activate it.
    o->SetActive(false);
    auto* points = Child("Float Points", o->transform());
    // The body's four lower corners.
    for (Vector3 p : {Vector3(-0.85f, -0.35f, -1.9f), Vector3(0.85f, -0.35f, -1.9f), Vector3(-0.85f, -0.35f, 1.9f),
                      Vector3(0.85f, -0.35f, 1.9f)})
        Child("Float Point", points->transform(), p);
    auto* h = o->AddComponent<CarContactWaterHandler>();
    // Refers to the parent of the four points, which are reached as its children.
    h->floatPoints = &points->transform();
    h->killEngineDepth = 1.5f;
    return h;
}

// Follows the car's pattern, with a single float point at the handler's own origin.
CharacterContactWaterHandler* CharacterHandlerTemplate(Transform& parent) {
    auto* o = Child("Character Water Handler", parent);
    o->SetActive(false);
    auto* points = Child("Float Points", o->transform());
    Child("Hips", points->transform());
    auto* h = o->AddComponent<CharacterContactWaterHandler>();
    h->floatPoints = &points->transform();
    return h;
}

}  // namespace

std::shared_ptr<Material> OceanMaterial() {
    static std::weak_ptr<Material> cached;
    if (auto m = cached.lock()) return m;
    auto m = std::make_shared<Material>("Water/Surface");
    m->name = "Ocean";
    m->SetColor("_Color", Color(0.05f, 0.32f, 0.45f, 1));
    m->SetColor("_ShallowColor", Color(0.12f, 0.55f, 0.62f, 1));
    m->SetColor("_TranslucencyColor", Color(0.1f, 0.6f, 0.55f, 1));
    m->SetFloat("_Density", 0.06f);
    m->SetFloat("_AbsorptionDepth", 30);
    m->SetFloat("_AbsorptionStrength", 0.6f);
    m->SetFloat("_UnderwaterScatteringIntensity", 0.5f);
    m->SetFloat("_ScatteringPower", 4);
    // Each component belongs to one of four waves. OceanWaveUtils::GerstnerOffset reads these same
    // property names, so rename them in both places. The amplitudes add up to 0.9, the highest
    // that function can lift a point at intensity 1.
    m->SetVector("_GAmplitude", Vector4(0.3f, 0.25f, 0.2f, 0.15f));
    m->SetVector("_GFinalFrequency", Vector4(0.12f, 0.18f, 0.25f, 0.31f));
    m->SetVector("_GSteepness", Vector4(0.6f, 0.5f, 0.4f, 0.3f));
    m->SetVector("_GFinalSpeed", Vector4(1.2f, 1.4f, 1.1f, 1.7f));
    // Two directions to a vector, xy then zw. They are not unit length, and the length scales the
    // frequency: the first is about 0.854 long, so its wavelength is 2 pi / (0.12 * 0.854), about
    // 61.
    m->SetVector("_GDirectionAB", Vector4(0.8f, 0.3f, 0.4f, 0.9f));
    m->SetVector("_GDirectionCD", Vector4(-0.6f, 0.7f, 0.9f, -0.2f));
    m->SetVector("_GerstnerVertexIntensity", Vector4(1, 1, 1, 1));
    m->SetFloat("_Shininess", 0.8f);
    m->SetColor("_SpecColor", Color(0.9f, 0.9f, 0.9f, 1));
    cached = m;
    return m;
}

std::shared_ptr<Material> OceanSkyboxMaterial() {
    static std::weak_ptr<Material> cached;
    if (auto m = cached.lock()) return m;
    auto m = std::make_shared<Material>("Skybox/Procedural");
    m->name = "Ocean Sky";
    m->SetColor("_SkyTint", Color(0.45f, 0.62f, 0.85f, 1));
    m->SetColor("_GroundColor", Color(0.06f, 0.3f, 0.42f, 1));
    cached = m;
    return m;
}

Transform* PlaceOcean(Transform& levelRoot, Vector3 footprintMin, Vector3 footprintMax, Transform* sun) {
    const float surface = footprintMin.y - kBelowTrack;
    auto* root = Child("Ocean", levelRoot);

    auto* surfaceObject = Child("Ocean Surface", root->transform(), {0, surface, 0});
    surfaceObject->layer = GameLayers::Water;
    surfaceObject->AddComponent<MeshFilter>()->sharedMesh = DiscMesh();
    surfaceObject->AddComponent<MeshRenderer>()->SetSharedMaterial(OceanMaterial());
    // This child and the next get a mesh filter but no renderer, so they hold their meshes without
    // drawing them.
    Child("Ocean Volume Mesh", surfaceObject->transform())->AddComponent<MeshFilter>()->sharedMesh = VolumeMesh();
    Child("Ocean Surface Mesh", surfaceObject->transform())->AddComponent<MeshFilter>()->sharedMesh = DiscMesh();
    auto* rendering = surfaceObject->AddComponent<OceanRendering>();
    rendering->lightDirectionTransform = sun;

    // Centres the volume on the footprint, whereas the surface disc stays at the level's origin in
    // x and z.
    const Vector3 centre((footprintMin.x + footprintMax.x) * 0.5f, surface, (footprintMin.z + footprintMax.z) * 0.5f);
    auto* volume = Child("Ocean Collision", root->transform(), centre);
    volume->layer = GameLayers::IgnoreRaycast;
    auto* box = volume->AddComponent<BoxCollider>();
    // A footprint from x -200 to 300 gives a box 800 wide around 50, reaching from -350 to 450.
    box->SetSize({footprintMax.x - footprintMin.x + 2 * kMargin, kDepth, footprintMax.z - footprintMin.z + 2 * kMargin});
    // Half the depth down, which puts the box's top level with the surface: with the surface at 4,
    // it spans -26 to 4.
    box->SetCenter({0, -kDepth * 0.5f, 0});
    box->SetIsTrigger(true);
    auto* ocean = volume->AddComponent<OceanCollison>();
    auto* sound = Child("Splash", volume->transform());
    auto* sfx = sound->AddComponent<AudioSource>();
    sfx->clip = SplashClip();
    sfx->playOnAwake = false;
    sfx->outputAudioMixerGroup = nullptr;
    sound->SetActive(false);
    ocean->sfx = sfx;
    ocean->carContactWaterPrefab = CarHandlerTemplate(volume->transform());
    ocean->characterContactWaterPrefab = CharacterHandlerTemplate(volume->transform());
    return &root->transform();
}

}  // namespace content

namespace content {

void PlaceWaterCameras() {
    auto* depthObject = SceneObject::Create("Depth Capture Camera");
    // Off until the fields below are set, so the capture already has its materials and shader when
    // it is activated.
    depthObject->SetActive(false);
    auto* depthCamera = depthObject->AddComponent<Camera>();
    depthCamera->depth = -10;  // before the cameras that draw the water
    depthCamera->clearFlags = CameraClearFlags::SolidColor;
    depthCamera->backgroundColor = Color(0, 0, 0, 0);
    auto* capture = depthObject->AddComponent<CameraDepthCapture>();
    capture->registerMaterials = {OceanMaterial()};
    capture->depthShader = Shader::Find("Hidden/Water/DepthReplacement");
    capture->resolutionDownSample = 4;
    depthObject->SetActive(true);

    auto* foamObject = SceneObject::Create("Water Foam Camera");
    foamObject->SetActive(false);
    auto* foamCamera = foamObject->AddComponent<Camera>();
    // Above the depth capture's -10, so this camera draws after it.
    foamCamera->depth = -9;
    // Limits the camera to the layer PlaceOcean gives the surface object.
    foamCamera->cullingMask = 1u << GameLayers::Water;
    foamCamera->clearFlags = CameraClearFlags::SolidColor;
    foamCamera->backgroundColor = Color(0, 0, 0, 0);
    auto* foam = foamObject->AddComponent<WaterFoamCapture>();
    foam->oceanMaterial = OceanMaterial();
    // Its creation step runs once now; it then waits off until a user marks it on.
    foamObject->SetActive(true);
    foamObject->SetActive(false);
}

}  // namespace content

namespace content {

void SetUpUnderWaterEffect(CameraFXUnderWater& fx) {
    fx.oceanMaterial = OceanMaterial();
    // The mask and composite materials are new on each call, so changing them affects this effect
    // alone, unlike the shared ocean material.
    fx.waterMaskMaterial = std::make_shared<Material>("Hidden/Water/UnderWaterMask");
    auto composite = std::make_shared<Material>("Hidden/Water/UnderWaterTint");
    composite->SetColor("_TintColor", Color(0.08f, 0.42f, 0.5f, 0.8f));
    fx.material = composite;
}

}  // namespace content
