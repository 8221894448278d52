#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Subsystem.hpp"
#include "engine/render/CullingGroup.hpp"
#include "engine/render/PropertySheet.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/RecordingBackend.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderTexture.hpp"

namespace eng {

class Camera;
class CommandBuffer;
class Light;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;

// Pool behind RenderTexture::GetTemporary: a released texture is handed out again for the same
// description, and dropped after it has sat unused for a while.
class TemporaryPool {
public:
    static constexpr int kIdleFrames = 15;

    std::shared_ptr<RenderTexture> Get(const RenderTextureDescriptor& desc);
    // Textures that did not come from the pool are refused with a warning.
    void Release(const std::shared_ptr<RenderTexture>& texture);
    // Drops entries released more than kIdleFrames frames before frame.
    void Trim(int frame);
    void Clear() { entries_.clear(); }
    int size() const { return static_cast<int>(entries_.size()); }
    int inUse() const;

private:
    struct Entry {
        std::shared_ptr<RenderTexture> texture;
        bool inUse = false;
        int releasedFrame = 0;
    };
    std::vector<Entry> entries_;
};

// The rendering module of a runtime: cameras, renderers, lights, particles and culling groups,
// global shader state and settings, and the backend that draws. Particles advance and culling
// groups are tested in PreRender; cameras draw in Render (in depth order, with their command
// lists, hooks and image passes); post-render hooks (UI) and queued screenshots run in PostRender.
class RenderSystem : public Subsystem {
public:
    // Whether cameras draw every frame or only in a frame that takes an image (a queued
    // screenshot): a run nobody watches skips culling, bounds, sorting and drawing.
    enum class DrawPolicy { EveryFrame, OnlyForImages };

    RenderSystem();
    ~RenderSystem() override;

    static RenderSystem& Current();
    // Null when the current runtime has none yet (or there is no runtime).
    static RenderSystem* Find();

    void Run(FramePhase phase) override;

    // The screen size cameras and conversions use (eng::Screen's).
    static int ScreenWidth();
    static int ScreenHeight();

    RenderBackend& backend() { return backend_ ? *backend_ : recording_; }
    // The backend set with SetBackend; null while the recording backend draws.
    const std::shared_ptr<RenderBackend>& installedBackend() const { return backend_; }
    // Null goes back to the recording backend.
    void SetBackend(std::shared_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    RecordingBackend& recording() { return recording_; }
    DrawPolicy drawPolicy() const { return drawPolicy_; }
    void SetDrawPolicy(DrawPolicy policy) { drawPolicy_ = policy; }

    PropertySheet& globals() { return globals_; }
    std::set<std::string, std::less<>>& globalKeywords() { return globalKeywords_; }
    RenderSettings& settings() { return settings_; }
    QualitySettings& quality() { return quality_; }
    int qualityLevel = 3;
    TemporaryPool& temporaries() { return pool_; }

    std::shared_ptr<RenderTexture> activeTarget() const { return active_; }
    void SetActiveTarget(std::shared_ptr<RenderTexture> target) { active_ = std::move(target); }

    // Every enabled camera, in depth order.
    void RenderFrame();
    void RenderCamera(Camera& camera);
    Camera* currentCamera() const { return current_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    // The sun: RenderSettings' one, else the brightest enabled directional light.
    Light* sun() const;

    void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
              const Material* material, int pass);
    void Execute(const CommandBuffer& buffer);
    void SetImmediatePass(const Material& material, int pass);
    void DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int subMesh);
    void ClearActive(bool depth, bool color, const Color& value, float depthValue);
    Matrix4x4& immediateView() { return glView_; }
    Matrix4x4& immediateProjection() { return glProjection_; }
    void PushImmediate() { glStack_.push_back({glView_, glProjection_}); }
    void PopImmediate();

    // Runs after the cameras each frame, before queued screenshots (UI drawing hooks in here).
    int AddPostRenderHook(std::function<void()> hook);
    void RemovePostRenderHook(int token);
    // Writes the screen as a PNG at the end of this frame's drawing.
    void CaptureScreenshot(std::filesystem::path path);

    // Component registration.
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    std::shared_ptr<CullingGroup::Registry> cullingGroups() { return groups_; }

private:
    CameraView MakeView(const Camera& camera, RenderTexture* target) const;
    void RunBuffers(const Camera& camera, int event, const CameraView& view);
    void Execute(const CommandBuffer& buffer, const CameraView& base);
    void AdvanceParticles();
    void EvaluateCullingGroups();
    void PostRender();

    std::shared_ptr<RenderBackend> backend_;
    RecordingBackend recording_;
    PropertySheet globals_;
    std::set<std::string, std::less<>> globalKeywords_;
    RenderSettings settings_;
    QualitySettings quality_;
    TemporaryPool pool_;
    std::shared_ptr<RenderTexture> active_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::shared_ptr<CullingGroup::Registry> groups_;
    Camera* current_ = nullptr;
    // Where a null destination goes during an image pass.
    std::shared_ptr<RenderTexture> passTarget_;
    bool inImagePass_ = false;
    std::shared_ptr<Material> immediateMaterial_;
    int immediatePass_ = 0;
    Matrix4x4 glView_{1.f};
    Matrix4x4 glProjection_{1.f};
    std::vector<std::pair<Matrix4x4, Matrix4x4>> glStack_;
    std::vector<std::pair<int, std::function<void()>>> postHooks_;
    int nextHook_ = 1;
    std::vector<std::filesystem::path> screenshots_;
    DrawPolicy drawPolicy_ = DrawPolicy::EveryFrame;
};

}  // namespace eng
