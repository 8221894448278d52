/*
 * Runs the rendering side of a frame: particles move on, each enabled camera culls and sorts the
 * renderers it sees, the backend draws the lists, and waiting screenshots are saved. Run picks the
 * work by phase, and RenderCamera does most of it, calling hooks, command lists and image effects
 * at fixed points around the draws. current_ holds the camera being rendered, and Blit sets
 * active_, the target that immediate draws, clears and command lists outside a camera pass start
 * from. Hooks can destroy or disable objects in mid-frame, so loops over them work on copies or
 * Ref handles and check again before use.
 */
#include "engine/render/RenderSystem.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CommandBuffer.hpp"
#include "engine/render/GeometryUtility.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

// ---- temporaries ----

std::shared_ptr<RenderTexture> TemporaryPool::Get(const RenderTextureDescriptor& desc) {
    RenderTextureDescriptor want = desc;
    // Sizes are raised to 1 before the search, not after it, so a request for 0x0 finds and reuses
    // an idle 1x1 entry instead of adding another.
    want.width = std::max(1, want.width);
    want.height = std::max(1, want.height);
    for (auto& e : entries_)
        if (!e.inUse && e.texture->descriptor() == want) {
            e.inUse = true;
            return e.texture;
        }
    auto rt = std::make_shared<RenderTexture>(want);
    rt->name = "Temporary " + std::to_string(want.width) + "x" + std::to_string(want.height);
    rt->Create();
    // The release frame of 0 is a placeholder: Trim tests inUse first, and Release writes the real
    // frame before the entry can count as idle.
    entries_.push_back({rt, true, 0});
    return rt;
}

// Gives a texture back for reuse. The pool keeps its own reference, so the texture lives on until
// Trim drops it. Null is ignored, and a texture the pool doesn't hold is left alone with a
// warning.
void TemporaryPool::Release(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    for (auto& e : entries_)
        if (e.texture == texture) {
            // A second release is logged but still goes through, which restarts the idle count
            // from the current frame.
            if (!e.inUse) LogWarning("Render texture " + texture->name + " released twice");
            e.inUse = false;
            e.releasedFrame = Time::frameCount();
            return;
        }
    LogWarning("Render texture " + texture->name + " was not a temporary; not released");
}

void TemporaryPool::Trim(int frame) {
    // The comparison is strict: a texture released at frame 100 is still kept at frame 100 +
    // kIdleFrames and dropped one frame later. Textures in use stay, however old they are.
    std::erase_if(entries_, [frame](const Entry& e) { return !e.inUse && frame - e.releasedFrame > kIdleFrames; });
}

int TemporaryPool::inUse() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e.inUse; }));
}

// ---- system ----

RenderSystem::RenderSystem() : groups_(std::make_shared<CullingGroup::Registry>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Current() { return Runtime::Current().GetSubsystem<RenderSystem>(); }
// For callers that may run while there is no runtime, such as during shutdown: they get null and
// must check for it.
RenderSystem* RenderSystem::Find() {
    auto* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindSubsystem<RenderSystem>() : nullptr;
}

// At least 1 in each direction, so viewports and screenshot reads keep a non-zero size when the
// screen reports 0.
int RenderSystem::ScreenWidth() { return std::max(1, Screen::width()); }
int RenderSystem::ScreenHeight() { return std::max(1, Screen::height()); }

RenderSettings& RenderSettings::Current() { return RenderSystem::Current().settings(); }
QualitySettings& QualitySettings::Current() { return RenderSystem::Current().quality(); }

void RenderSystem::Run(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            // Clearing at the start of the next frame rather than at the end of this one leaves
            // the records readable in between.
            recording_.Reset();
            break;
        case FramePhase::PreRender:
            // Particles move before culling groups are evaluated and before the Render phase, so
            // both work from this frame's particles.
            AdvanceParticles();
            EvaluateCullingGroups();
            break;
        case FramePhase::Render:
            // A waiting screenshot forces a frame under other draw policies too, because
            // PostRender reads back what was drawn here.
            if (drawPolicy_ == DrawPolicy::EveryFrame || !screenshots_.empty()) RenderFrame();
            break;
        case FramePhase::PostRender:
            PostRender();
            break;
        default:
            break;
    }
}

// Adding the same object twice has no effect, so nothing is drawn or advanced twice. Registration
// order is kept, and the stable sorts below fall back on it for ties. The lists hold plain
// pointers, so an object must be removed before it is destroyed.
template <class T>
static void AddUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void RenderSystem::Add(Camera* c) { AddUnique(cameras_, c); }
void RenderSystem::Remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::Add(Renderer* r) { AddUnique(renderers_, r); }
void RenderSystem::Remove(Renderer* r) { std::erase(renderers_, r); }
void RenderSystem::Add(Light* l) { AddUnique(lights_, l); }
void RenderSystem::Remove(Light* l) { std::erase(lights_, l); }
void RenderSystem::Add(ParticleSystem* p) { AddUnique(particles_, p); }
void RenderSystem::Remove(ParticleSystem* p) { std::erase(particles_, p); }

// The light set in the settings wins while it is active, whatever its type. Otherwise the most
// intense active directional light is taken; on equal intensity the one registered first stays, as
// the comparison is strict. Null when there is none.
Light* RenderSystem::sun() const {
    if (Light* s = settings_.sun.Get(); s && s->isActiveAndEnabled()) return s;
    Light* best = nullptr;
    for (Light* l : lights_)
        if (l->type == LightType::Directional && l->isActiveAndEnabled() && (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

void RenderSystem::AdvanceParticles() {
    // Advance may lead to systems being added or removed, so the loop walks a copy. Each pointer
    // is looked up in the live list before it is used; a system added meanwhile waits for the next
    // frame.
    auto list = particles_;
    for (ParticleSystem* p : list) {
        if (std::find(particles_.begin(), particles_.end(), p) == particles_.end()) continue;
        float dt = p->main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        p->Advance(dt);
    }
}

void RenderSystem::EvaluateCullingGroups() {
    // Same pattern as the particles: walk a copy, and skip groups that an earlier Evaluate took
    // out of the registry.
    auto list = groups_->groups;
    for (CullingGroup* g : list)
        if (std::find(groups_->groups.begin(), groups_->groups.end(), g) != groups_->groups.end()) g->Evaluate();
}

// Builds the matrices and pixel viewport for a camera drawing into target, or into the screen when
// target is null. The camera's rect is a fraction of that target, so the same camera gets a
// different viewport for each target size.
CameraView RenderSystem::MakeView(const Camera& camera, RenderTexture* target) const {
    CameraView v;
    v.camera = &camera;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.position = camera.transform().position();
    v.forward = camera.transform().forward();
    v.target = target;
    v.targetWidth = target ? target->width() : ScreenWidth();
    v.targetHeight = target ? target->height() : ScreenHeight();
    Rect r = camera.rect;
    // Both edges are clamped rather than the width, so a rect partly outside loses just the
    // outside part. With x -0.25 and width 0.5 the edges become 0 and 0.25, which on an 800 pixel
    // target is a viewport 200 wide starting at 0.
    float x0 = std::clamp(r.x, 0.f, 1.f), y0 = std::clamp(r.y, 0.f, 1.f);
    float x1 = std::clamp(r.x + r.width, 0.f, 1.f), y1 = std::clamp(r.y + r.height, 0.f, 1.f);
    v.viewport = Rect(x0 * v.targetWidth, y0 * v.targetHeight, (x1 - x0) * v.targetWidth, (y1 - y0) * v.targetHeight);
    return v;
}

void RenderSystem::RenderFrame() {
    backend().BeginFrame(ScreenWidth(), ScreenHeight());
    // RenderCamera sets this flag but doesn't clear it, so after the loop it means seen by at
    // least one camera this frame.
    for (Renderer* r : renderers_) r->visible_ = false;
    std::vector<Ref<Camera>> order;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) order.emplace_back(c);
    // Lower depth renders first, so a higher camera draws over it. Equal depths keep registration
    // order. No hook runs between filling the list and sorting it, so the handles can be followed
    // here without a check.
    std::stable_sort(order.begin(), order.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        return a->depth < b->depth;
    });
    for (auto& c : order)
        if (Camera* cam = c.Get(); cam && cam->isActiveAndEnabled()) RenderCamera(*cam);
    backend().EndFrame();
}

namespace {

// Enabled callbacks of type T on the camera's object, as handles that survive the calls.
template <class T>
std::vector<Ref<Component>> Hooks(const Camera& camera) {
    // Components that are not a Behaviour have no enabled state to test and are taken as they are.
    std::vector<Ref<Component>> out;
    for (auto& c : camera.sceneObject().components()) {
        if (!dynamic_cast<T*>(c.get())) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !b->isActiveAndEnabled()) continue;
        out.emplace_back(c.get());
    }
    return out;
}

// Collects the handles once, then checks each again just before its call, since an earlier
// callback may have destroyed or disabled a later one. The camera is not touched after the first
// callback, so a callback may destroy it too.
template <class T, class Fn>
void CallHooks(const Camera& camera, Fn fn) {
    for (auto& h : Hooks<T>(camera))
        if (auto* c = h.Get()) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b && !b->isActiveAndEnabled()) continue;
            fn(*dynamic_cast<T*>(c));
        }
}

float DistanceTo(const Camera& cam, const Bounds& b, bool spherical) {
    Vector3 p = cam.transform().position();
    if (spherical) return glm::length(b.ClosestPoint(p) - p);
    // Nearest depth of the box along the view axis.
    Vector3 f = cam.transform().forward();
    float centre = glm::dot(b.center - p, f);
    // Half the box's length measured along the view axis. With extents (1, 2, 3), forward (0, 0,
    // 1) and the centre 10 ahead, reach is 3 and the nearest depth is 7. A box that reaches behind
    // the camera gives 0.
    float reach = std::abs(f.x) * b.extents.x + std::abs(f.y) * b.extents.y + std::abs(f.z) * b.extents.z;
    return std::max(0.f, centre - reach);
}

}  // namespace

void RenderSystem::RenderCamera(Camera& camera) {
    // Tells after each round of hooks whether the camera still exists; the camera reference must
    // not be used once this is empty.
    Ref<Camera> self(&camera);
    // A hook may render another camera from inside this one, so the outer camera is put back on
    // each way out.
    Camera* previous = current_;
    current_ = &camera;
    // Comes before the frustum planes are computed, so a hook can still move the camera and have
    // culling follow.
    CallHooks<CameraCallbacks>(camera, [](CameraCallbacks& h) { h.OnPreCull(); });
    if (!self) {
        current_ = previous;
        return;
    }

    // Cull.
    auto planes = GeometryUtility::CalculateFrustumPlanes(camera);
    std::vector<DrawItem> opaque, transparent;
    std::vector<Renderer*> seen;
    Vector3 camPos = camera.transform().position(), camFwd = camera.transform().forward();
    for (Renderer* r : renderers_) {
        if (!r->enabled() || !r->sceneObject().activeInHierarchy()) continue;
        if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        int layer = r->sceneObject().layer;
        // The range test must come first: it guards both the shift and the layerCullDistances
        // lookup below. A mask of 5 (binary 101) lets layers 0 and 2 through.
        if (layer < 0 || layer > 31 || !((camera.cullingMask >> layer) & 1u)) continue;
        Bounds b = r->bounds();
        if (!GeometryUtility::TestPlanesAABB(planes, b)) continue;
        // A distance of 0 or less means the layer has no limit of its own.
        float limit = camera.layerCullDistances[layer];
        if (limit > 0.f && DistanceTo(camera, b, camera.layerCullSpherical) > limit) continue;

        // Sorting uses the depth of the box's centre, unlike the layer limit above, which uses its
        // nearest point. It is negative for a centre behind the camera.
        float dist = glm::dot(b.center - camPos, camFwd);
        auto push = [&](DrawItem&& item) {
            item.renderer = r;
            item.distance = dist;
            // The material's queue decides the list: 2500 still counts as opaque, 2501 is
            // transparent.
            item.queue = item.material->renderQueue();
            (item.queue > 2500 ? transparent : opaque).push_back(std::move(item));
        };
        const auto& mats = r->sharedMaterials();
        if (auto* pr = dynamic_cast<ParticleSystemRenderer*>(r)) {
            auto* ps = pr->GetComponent<ParticleSystem>();
            // Particles draw with the first material alone. A system with no live particles is
            // skipped here and so isn't marked visible either.
            if (!ps || ps->particleCount() == 0 || mats.empty() || !mats[0]) continue;
            DrawItem item;
            item.particles = ps;
            item.material = mats[0].get();
            item.block = r->EffectiveBlock(0);
            item.localToWorld = ps->simulationToWorld();
            push(std::move(item));
        } else {
            auto mesh = r->drawMesh();
            if (!mesh || mesh->subMeshCount() == 0) continue;
            Matrix4x4 model = r->transform().localToWorldMatrix();
            for (size_t i = 0; i < mats.size(); ++i) {
                if (!mats[i]) continue;
                DrawItem item;
                item.mesh = mesh.get();
                // Extra materials draw the last sub-mesh again: 2 sub-meshes with 3 materials give
                // sub-meshes 0, 1, 1. With fewer materials than sub-meshes, the remaining
                // sub-meshes are not drawn.
                item.subMesh = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
                item.material = mats[i].get();
                // The block follows the material index, not the clamped sub-mesh, so each extra
                // layer can have its own values.
                item.block = r->EffectiveBlock(static_cast<int>(i));
                item.localToWorld = model;
                push(std::move(item));
            }
        }
        // A mesh renderer gets here even if it has no usable material, so it counts as visible
        // without having queued a draw.
        seen.push_back(r);
    }
    // Near objects first within a queue, so the depth test can reject what they hide.
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance < b.distance;
    });
    // Blending needs the far surfaces drawn first, but distance is the last key: queue, sorting
    // layer and sorting order each override it.
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.renderer->sortingLayerID != b.renderer->sortingLayerID)
            return a.renderer->sortingLayerID < b.renderer->sortingLayerID;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.distance > b.distance;
    });

    // The draw lists are already built, so a renderer enabled here misses this pass. The view is
    // made later, so changes to the camera's matrices or target do take effect, though without
    // culling again.
    CallHooks<CameraCallbacks>(camera, [](CameraCallbacks& h) { h.OnPreRender(); });
    if (!self) {
        current_ = previous;
        return;
    }

    auto effects = Hooks<ImageEffect>(camera);
    std::shared_ptr<RenderTexture> finalTarget = camera.targetTexture;
    std::shared_ptr<RenderTexture> sceneTarget = finalTarget;
    // Effects have to read the finished scene, so it goes into a temporary image sized from the
    // viewport on the real target. Without effects the scene is drawn straight into the real
    // target.
    if (!effects.empty()) {
        CameraView probe = MakeView(camera, finalTarget.get());
        sceneTarget = RenderTexture::GetTemporary(static_cast<int>(probe.viewport.width),
                                                  static_cast<int>(probe.viewport.height), 24);
    }
    CameraView view = MakeView(camera, sceneTarget.get());
    auto& be = backend();
    be.BeginCamera(view);
    // Lists attached to the depth events are skipped unless the camera asks for a depth texture.
    if (HasFlag(camera.depthTextureMode, DepthTextureMode::Depth)) {
        RunBuffers(camera, static_cast<int>(CameraEvent::BeforeDepthTexture), view);
        RunBuffers(camera, static_cast<int>(CameraEvent::AfterDepthTexture), view);
    }
    RunBuffers(camera, static_cast<int>(CameraEvent::BeforeForwardOpaque), view);
    be.DrawRenderers(view, opaque, false);
    RunBuffers(camera, static_cast<int>(CameraEvent::AfterForwardOpaque), view);
    RunBuffers(camera, static_cast<int>(CameraEvent::BeforeImageEffectsOpaque), view);
    RunBuffers(camera, static_cast<int>(CameraEvent::AfterImageEffectsOpaque), view);
    RunBuffers(camera, static_cast<int>(CameraEvent::BeforeSkybox), view);
    // The sky comes after the opaque objects, so it need only fill what they left open, and before
    // the transparent ones, which must blend over it.
    if (camera.clearFlags == CameraClearFlags::Skybox) be.DrawSkybox(view);
    RunBuffers(camera, static_cast<int>(CameraEvent::AfterSkybox), view);
    RunBuffers(camera, static_cast<int>(CameraEvent::BeforeForwardAlpha), view);
    be.DrawRenderers(view, transparent, true);
    RunBuffers(camera, static_cast<int>(CameraEvent::AfterForwardAlpha), view);
    be.EndCamera(view);
    // The pointers may be stale by now, so each is compared with the registered ones before it is
    // followed.
    for (Renderer* r : seen)
        if (std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end()) r->visible_ = true;

    CallHooks<CameraCallbacks>(camera, [](CameraCallbacks& h) { h.OnPostRender(); });
    if (self) RunBuffers(camera, static_cast<int>(CameraEvent::BeforeImageEffects), view);

    // This block runs even if OnPostRender destroyed the camera: it uses the handles and targets
    // saved earlier, so the scene still reaches its target and the temporary is given back.
    if (!effects.empty()) {
        // Chain the passes: each reads the previous image, the last writes the real target.
        std::vector<ImageEffect*> live;
        for (auto& e : effects)
            if (auto* c = e.Get()) {
                auto* b = dynamic_cast<Behaviour*>(c);
                if (!b || b->isActiveAndEnabled()) live.push_back(dynamic_cast<ImageEffect*>(c));
            }
        // Saved and restored because an effect may itself render a camera that has effects.
        bool wasInPass = inImagePass_;
        auto outerTarget = passTarget_;
        inImagePass_ = true;
        // Lets an effect that blits to a null destination reach the camera's target instead of the
        // screen.
        passTarget_ = finalTarget;
        std::shared_ptr<RenderTexture> source = sceneTarget;
        for (size_t i = 0; i < live.size(); ++i) {
            bool last = i + 1 == live.size();
            // With three effects the images run scene, A, B, final: the first reads scene and
            // writes A, the second reads A and writes B, the third reads B and writes the real
            // target.
            auto dest = last ? finalTarget : RenderTexture::GetTemporary(sceneTarget->descriptor());
            live[i]->OnRenderImage(source, dest);
            // An intermediate image goes back to the pool as soon as it has been read. The scene
            // image is left out because it is released once, after the loop.
            if (source != sceneTarget) RenderTexture::ReleaseTemporary(source);
            source = dest;
        }
        // Every effect was disabled or removed after the scene target was chosen, so a plain copy
        // is needed to bring the scene to the real target.
        if (live.empty()) Blit(sceneTarget, finalTarget, nullptr, 0);
        inImagePass_ = wasInPass;
        passTarget_ = outerTarget;
        RenderTexture::ReleaseTemporary(sceneTarget);
    }
    if (self) {
        // The earlier view may point at the temporary just released, so the last lists get a fresh
        // one on the real target.
        CameraView after = MakeView(camera, finalTarget.get());
        RunBuffers(camera, static_cast<int>(CameraEvent::AfterImageEffects), after);
        RunBuffers(camera, static_cast<int>(CameraEvent::AfterEverything), after);
    }
    current_ = previous;
}

void RenderSystem::RunBuffers(const Camera& camera, int event, const CameraView& view) {
    auto lists = camera.GetCommandBuffers(static_cast<CameraEvent>(event));
    for (auto& b : lists)
        if (b) Execute(*b, view);
}

// Runs a list on the active target. Inside a camera's pass it takes that camera's matrices and
// viewport; elsewhere the matrices are identity and the viewport covers the target.
void RenderSystem::Execute(const CommandBuffer& buffer) {
    CameraView v;
    // Holds a reference of its own, because a blit in the list replaces active_ while the view
    // still points at this target.
    auto target = active_;
    v.target = target.get();
    v.targetWidth = target ? target->width() : ScreenWidth();
    v.targetHeight = target ? target->height() : ScreenHeight();
    v.viewport = Rect(0, 0, static_cast<float>(v.targetWidth), static_cast<float>(v.targetHeight));
    if (current_) {
        v = MakeView(*current_, target.get());
    }
    Execute(buffer, v);
}

void RenderSystem::Execute(const CommandBuffer& buffer, const CameraView& base) {
    // Commands change this copy, so target and matrices fall back to the caller's when the list
    // ends. Global values and the active target set by blits do last beyond it.
    CameraView view = base;
    std::shared_ptr<RenderTexture> held;  // keeps a list's own target alive while it runs
    for (auto& command : buffer.commands()) {
        std::visit(
            [&](auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, CommandBuffer::SetRenderTargetCmd>) {
                    held = c.target;
                    // A null target returns to the one the list started with, together with its
                    // viewport; a target of the list's own is covered whole. The matrices stay as
                    // they were.
                    view.target = c.target ? c.target.get() : base.target;
                    view.targetWidth = view.target ? view.target->width() : base.targetWidth;
                    view.targetHeight = view.target ? view.target->height() : base.targetHeight;
                    view.viewport = c.target ? Rect(0, 0, static_cast<float>(view.targetWidth),
                                                    static_cast<float>(view.targetHeight))
                                             : base.viewport;
                } else if constexpr (std::is_same_v<T, CommandBuffer::ClearRenderTargetCmd>) {
                    backend().Clear(view, c.clearDepth, c.clearColor, c.backgroundColor, c.depth);
                } else if constexpr (std::is_same_v<T, CommandBuffer::SetGlobalCmd>) {
                    std::visit([&](auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        // The value's stored type picks the setter; what is left after float,
                        // vector and matrix is a texture.
                        if constexpr (std::is_same_v<V, float>) globals_.SetFloat(c.id, v);
                        else if constexpr (std::is_same_v<V, Vector4>) globals_.SetVector(c.id, v);
                        else if constexpr (std::is_same_v<V, Matrix4x4>) globals_.SetMatrix(c.id, v);
                        else globals_.SetTexture(c.id, v);
                    }, c.value);
                } else if constexpr (std::is_same_v<T, CommandBuffer::DrawMeshCmd>) {
                    if (c.mesh && c.material) backend().DrawMesh(view, *c.mesh, c.subMesh, c.matrix, *c.material, c.pass);
                } else if constexpr (std::is_same_v<T, CommandBuffer::BlitCmd>) {
                    std::shared_ptr<Texture> src = c.source;
                    // A null source means the list's current target. When that is the screen there
                    // is no texture to read, and the blit is skipped.
                    if (!src && view.target) src = view.target->shared_from_this();
                    if (src) {
                        auto dst = c.destination;
                        // A null destination also means the current target. On the screen it stays
                        // null, and Blit applies its own rule for null.
                        if (!dst && view.target)
                            dst = std::static_pointer_cast<RenderTexture>(view.target->shared_from_this());
                        Blit(src, dst, c.material.get(), c.pass);
                    }
                } else if constexpr (std::is_same_v<T, CommandBuffer::SetViewProjectionCmd>) {
                    // Position, forward and viewport keep their values; just the two matrices are
                    // replaced.
                    view.view = c.view;
                    view.projection = c.projection;
                }
            },
            command);
    }
}

void RenderSystem::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                        const Material* material, int pass) {
    if (!source) {
        LogWarning("Blit without a source texture");
        return;
    }
    // Null means the camera's target while image effects run, and the screen otherwise.
    std::shared_ptr<RenderTexture> dst = destination ? destination : (inImagePass_ ? passTarget_ : nullptr);
    // For a material with 2 passes, pass 2 is refused, while -1 gets through and becomes pass 0
    // below.
    if (material && pass >= material->passCount()) {
        LogWarning("Material " + material->name + " has no pass " + std::to_string(pass));
        return;
    }
    backend().Blit(*source, dst.get(), material, std::max(0, pass));
    // Reached only after a blit was issued, so a refused one leaves the active target as it was.
    active_ = dst;
}

void RenderSystem::SetImmediatePass(const Material& material, int pass) {
    // Takes a copy, so later changes to the caller's material don't show until SetPass is called
    // again.
    immediateMaterial_ = std::make_shared<Material>(material);
    immediatePass_ = pass;
}

void RenderSystem::DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int subMesh) {
    if (!immediateMaterial_) {
        LogWarning("DrawMeshNow before any Material::SetPass");
        return;
    }
    CameraView v;
    // The matrices come from the GL state, not from current_, even when this is called from a
    // camera's hook.
    v.view = glView_;
    v.projection = glProjection_;
    v.target = active_.get();
    v.targetWidth = active_ ? active_->width() : ScreenWidth();
    v.targetHeight = active_ ? active_->height() : ScreenHeight();
    v.viewport = Rect(0, 0, static_cast<float>(v.targetWidth), static_cast<float>(v.targetHeight));
    // A negative index draws all sub-meshes, each with the same material and pass.
    if (subMesh >= 0) {
        backend().DrawMesh(v, mesh, subMesh, matrix, *immediateMaterial_, immediatePass_);
        return;
    }
    for (int i = 0; i < mesh.subMeshCount(); ++i) backend().DrawMesh(v, mesh, i, matrix, *immediateMaterial_, immediatePass_);
}

void RenderSystem::ClearActive(bool depth, bool color, const Color& value, float depthValue) {
    CameraView v;
    v.target = active_.get();
    v.targetWidth = active_ ? active_->width() : ScreenWidth();
    v.targetHeight = active_ ? active_->height() : ScreenHeight();
    // The view covers the whole active target, so a camera's smaller viewport doesn't limit the
    // clear.
    v.viewport = Rect(0, 0, static_cast<float>(v.targetWidth), static_cast<float>(v.targetHeight));
    backend().Clear(v, depth, color, value, depthValue);
}

void RenderSystem::PopImmediate() {
    if (glStack_.empty()) {
        LogWarning("GL.PopMatrix without a matching PushMatrix");
        return;
    }
    // View and projection were saved as a pair and come back together; an unmatched pop leaves
    // both unchanged.
    glView_ = glStack_.back().first;
    glProjection_ = glStack_.back().second;
    glStack_.pop_back();
}

int RenderSystem::AddPostRenderHook(std::function<void()> hook) {
    postHooks_.emplace_back(nextHook_, std::move(hook));
    // Returns the number just stored and then moves on, so a token isn't handed out again after
    // its hook is removed.
    return nextHook_++;
}

void RenderSystem::RemovePostRenderHook(int token) {
    std::erase_if(postHooks_, [token](auto& h) { return h.first == token; });
}

// Only queues the path. The file is written in PostRender, once a frame has been drawn.
void RenderSystem::CaptureScreenshot(std::filesystem::path path) { screenshots_.push_back(std::move(path)); }

void RenderSystem::PostRender() {
    // Works on a copy so hooks can add or remove hooks. One removed by an earlier hook still runs
    // this time, and a new one starts next frame.
    auto hooks = postHooks_;
    for (auto& [token, fn] : hooks)
        if (fn) fn();
    if (!screenshots_.empty()) {
        int w = ScreenWidth(), h = ScreenHeight();
        // Read once, after the hooks, and shared by all waiting paths.
        auto pixels = backend().ReadPixels(nullptr, 0, 0, w, h);
        for (auto& path : screenshots_)
            if (Png::Write(path, w, h, pixels, 4)) Log("Screenshot written to " + path.string());
        // Paths whose write failed are dropped as well, so they are not tried again.
        screenshots_.clear();
    }
    // Comes last, so temporaries released by this frame's cameras and hooks are counted as fresh.
    pool_.Trim(Time::frameCount());
}

}  // namespace eng
