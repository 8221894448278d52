#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/backend/gl/ShaderLibrary.hpp"
#include "engine/render/RenderBackend.hpp"

namespace eng {
class RenderTexture;
class Texture;
}  // namespace eng

namespace eng::gl {

// Draws the rendering model with OpenGL 3.3 core: cameras into the screen or render textures,
// lit meshes with fog and sky, particles as camera-facing quads, and the image passes. Needs a
// current context for every call from Init to Shutdown; the render system calls it while it
// renders (install it with RenderSystem::SetBackend).
//
//   auto renderer = std::make_shared<eng::gl::Renderer>();
//   renderer->Init();                                   // once the context is current
//   eng::RenderSystem::Current().SetBackend(renderer);  // for each runtime
//   each frame: renderer->SetFramebuffer(0, w, h); runtime.Frame(); ...; swap
class Renderer : public RenderBackend {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the programs and buffers; false (with a log line) when the context cannot run them.
    bool Init();
    // Frees every GL object; call while the context is still current.
    void Shutdown();
    bool initialized() const { return initialized_; }

    // What "the screen" is: a framebuffer (0: the window's) of this size in pixels. Also sets the
    // engine's screen size.
    void SetFramebuffer(GLuint framebuffer, int width, int height);
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    // Draws every enabled camera of the current runtime now, into the screen framebuffer of this
    // size (for tools and tests that draw outside the runtime's frame).
    void DrawFrame(int width, int height);
    // RGBA, bottom row first, of the screen framebuffer.
    std::vector<Color32> ReadPixels(int x, int y, int w, int h);
    // The GL texture holding this texture's pixels (uploaded when changed), for UI and debug
    // drawing; 0 for textures it cannot sample (cubemaps, empty ones).
    GLuint TextureId(const Texture& texture);

    // RenderBackend
    void BeginFrame(int screenWidth, int screenHeight) override;
    void EndFrame() override;
    void BeginCamera(const CameraView& view) override;
    void DrawSkybox(const CameraView& view) override;
    void DrawRenderers(const CameraView& view, const std::vector<DrawItem>& items, bool transparent) override;
    void EndCamera(const CameraView& view) override;
    void Clear(const CameraView& view, bool depth, bool color, const Color& value, float depthValue) override;
    void DrawMesh(const CameraView& view, const Mesh& mesh, int subMesh, const Matrix4x4& matrix,
                  const Material& material, int pass) override;
    void Blit(const Texture& source, RenderTexture* destination, const Material* material, int pass) override;
    std::vector<Color32> ReadPixels(RenderTexture* source, int x, int y, int w, int h) override;

private:
    struct GpuTexture {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        GLuint depth = 0;
        GLenum target = GL_TEXTURE_2D;
        uint64_t version = 0;
        int width = 0, height = 0;
        int format = 0;
        std::weak_ptr<const Texture> owner;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        uint64_t version = 0;
        std::vector<std::pair<size_t, GLsizei>> subMeshes;  // byte offset, index count
        std::weak_ptr<const Mesh> owner;
    };
    struct Surface;

    GpuTexture* Prepare(const Texture& texture);
    GpuTexture* PrepareTarget(RenderTexture& target);
    GpuMesh* Prepare(const Mesh& mesh);
    void BindTarget(RenderTexture* target);
    void SetViewport(const CameraView& view);
    void DrawSurface(const CameraView& view, const Surface& surface);
    void DrawParticles(const CameraView& view, const DrawItem& item);
    void BindTexture(int unit, const std::shared_ptr<Texture>& texture);
    void Purge();
    void FreeTexture(GpuTexture& t);
    void FreeMesh(GpuMesh& m);

    ShaderLibrary shaders_;
    bool initialized_ = false;
    GLuint framebuffer_ = 0;
    int fbWidth_ = 1, fbHeight_ = 1;
    GLuint emptyVao_ = 0;
    GLuint white_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
};

}  // namespace eng::gl
