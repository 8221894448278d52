/*
 * Draws the engine's frames with OpenGL, keeping a GL copy of each texture, render target and mesh
 * it meets, found by object id and made or refreshed on first need. A frame runs from BeginFrame,
 * which frees copies whose owner has gone, through BeginCamera, which binds and clears the target,
 * to the draws and then EndFrame. DrawSkybox and DrawRenderers draw into whatever BeginCamera left
 * bound, while DrawMesh, Clear and Blit bind their own target. The drawing methods do nothing
 * until Init has succeeded, and Init and Shutdown both need the context current. GL state is
 * shared by all of them, so methods that turn depth writes off turn them on again before
 * returning.
 */
#include "engine/backend/gl/Renderer.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Texture.hpp"

namespace eng::gl {
namespace {

// Property names resolved to integers once, so a draw looks values up by id and not by string.
// Where one value can go by several names, the order of preference is in the drawing code, not
// here.
struct Ids {
    int color = Shader::PropertyToID("_Color");
    int tintColor = Shader::PropertyToID("_TintColor");
    int mainTex = Shader::PropertyToID("_MainTex");
    int mainTexSt = Shader::PropertyToID("_MainTex_ST");
    int maskTex = Shader::PropertyToID("_MaskTex");
    int maskTexSt = Shader::PropertyToID("_MaskTex_ST");
    int colorA = Shader::PropertyToID("_ColorA");
    int colorB = Shader::PropertyToID("_ColorB");
    int mainColor = Shader::PropertyToID("_MainColor");
    int decalColor = Shader::PropertyToID("_DecalColor");
    int shininess = Shader::PropertyToID("_Shininess");
    int specColor = Shader::PropertyToID("_SpecColor");
    int cutoff = Shader::PropertyToID("_Cutoff");
    int cull = Shader::PropertyToID("_Cull");
    int bloomTex = Shader::PropertyToID("_BloomTex");
    int bloomIntensity = Shader::PropertyToID("_BloomIntensity");
    int spread = Shader::PropertyToID("_Spread");
    int threshold = Shader::PropertyToID("_ThresholdParams");
    int grayScale = Shader::PropertyToID("_GrayScaleBlending");
    int center = Shader::PropertyToID("_Center");
    int strength = Shader::PropertyToID("_Strength");
    int blurStrength = Shader::PropertyToID("_BlurStrength");
    int skyColor = Shader::PropertyToID("_SkyColor");
    int skyTint = Shader::PropertyToID("_SkyTint");
    int tint = Shader::PropertyToID("_Tint");
    int horizonColor = Shader::PropertyToID("_HorizonColor");
    int groundColor = Shader::PropertyToID("_GroundColor");
    int bumpMap = Shader::PropertyToID("_BumpMap");
    int bumpMapSt = Shader::PropertyToID("_BumpMap_ST");
    int normalMap = Shader::PropertyToID("_NormalMap");
    int normalStrength = Shader::PropertyToID("_NormalStrength");
    // Read when _NormalStrength is absent. The spelling has to match the name the materials store,
    // or the value is not found.
    int normalStrenth = Shader::PropertyToID("_NormalStrenth");
    int albedoStrength = Shader::PropertyToID("_AlbedoStrength");
};
// Built on the first call rather than during static initialisation, so PropertyToID does not run
// before other static objects it may need exist.
const Ids& ID() {
    static const Ids ids;
    return ids;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Values a draw sees: property block over material over the global state.
struct Values {
    // The sheets are borrowed and must outlive the draw. A null one is skipped, so a caller leaves
    // out a layer by passing nullptr.
    const PropertySheet* block = nullptr;
    const PropertySheet* material = nullptr;
    const PropertySheet* globals = nullptr;

    // The first sheet that holds the property wins. With _Color missing from the block, red in the
    // material and blue in the globals, the result is red; with no sheet holding it, the result is
    // empty, which callers use to try another name.
    std::optional<Vector4> Vec(int id) const {
        for (auto* s : {block, material, globals})
            if (s)
                if (auto v = s->FindVector(id)) return v;
        return std::nullopt;
    }
    std::optional<float> Float(int id) const {
        for (auto* s : {block, material, globals})
            if (s)
                if (auto v = s->FindFloat(id)) return v;
        return std::nullopt;
    }
    // A null texture counts as not found, so a block cannot hide the material's texture by setting
    // null: the search simply goes on to the next sheet.
    std::shared_ptr<Texture> Tex(int id) const {
        for (auto* s : {block, material, globals})
            if (s)
                if (auto t = s->FindTexture(id)) return t;
        return nullptr;
    }
    Vector4 Vec(int id, Vector4 fallback) const { return Vec(id).value_or(fallback); }
    float Float(int id, float fallback) const { return Float(id).value_or(fallback); }
};

// glUniform calls write to the program in use, while p only supplies the location. The caller must
// therefore have called glUseProgram with this same program first; the same goes for the three
// helpers below.
void SetVec4(Program& p, const char* name, const Vector4& v) { glUniform4fv(p.Uniform(name), 1, glm::value_ptr(v)); }
void SetVec3(Program& p, const char* name, const Vector3& v) { glUniform3fv(p.Uniform(name), 1, glm::value_ptr(v)); }
void SetColor3(Program& p, const char* name, const Color& c) { glUniform3f(p.Uniform(name), c.r, c.g, c.b); }
// GL_FALSE because glm already stores matrices column by column, as GL expects.
void SetMat4(Program& p, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

// The three arguments glTexImage2D needs for a render target. The depth flag decides whether the
// texture is attached as depth or as colour.
struct TargetFormat {
    GLenum internal, format, type;
    bool depth;
};
// Half-float and float targets keep values above 1, which the 8-bit ones clamp. Formats without a
// case of their own become 8-bit RGBA.
TargetFormat FormatOf(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::ARGBHalf: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false};
        case RenderTextureFormat::RFloat: return {GL_R32F, GL_RED, GL_FLOAT, false};
        case RenderTextureFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false};
        case RenderTextureFormat::Depth: return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, true};
        default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
    }
}

// Works on the texture currently bound to target, so bind first. Pass mips as true only when the
// mip levels exist: with a mipmap filter and missing levels GL treats the texture as incomplete
// and it does not sample properly.
void ApplySampling(const Texture& t, GLenum target, bool mips) {
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                 : t.wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                         : GL_REPEAT;
    GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = t.filterMode == FilterMode::Point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

// Picks the image effect from parts of the shader's name. Bloom is tested first because its passes
// are separate effects chosen by index: pass 2 gives BloomUp, and pass 5 or -1 falls back to a
// plain copy. A name holding both "Bloom" and "Wasted" therefore follows the pass table and not
// the grey-scale case.
ImageMode ModeFor(const Material* m, int pass) {
    if (!m) return ImageMode::Copy;
    std::string_view n = m->shaderName();
    if (Contains(n, "Bloom")) {
        static constexpr ImageMode passes[] = {ImageMode::BloomPrefilter, ImageMode::BloomDown, ImageMode::BloomUp,
                                               ImageMode::WastedComposite, ImageMode::BoostComposite};
        return pass >= 0 && pass < 5 ? passes[pass] : ImageMode::Copy;
    }
    if (Contains(n, "GrayScale") || Contains(n, "Grayscale") || Contains(n, "Wasted")) return ImageMode::GrayScale;
    if (Contains(n, "RadialBlur")) return ImageMode::RadialBlur;
    if (Contains(n, "Tint")) return ImageMode::Tint;
    return ImageMode::Copy;
}

}  // namespace

// The input of one DrawSurface call, filled by DrawRenderers or DrawMesh. Its pointers are
// borrowed and are used only during that call.
struct Renderer::Surface {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Matrix4x4 model{1.f};
    const Material* material = nullptr;
    Values values;
    bool transparent = false;
};

Renderer::Renderer() = default;
Renderer::~Renderer() {
    // GL objects need the context; Shutdown frees them while it is current.
    if (initialized_) LogWarning("GL renderer destroyed without Shutdown; its GL objects are left to the context");
}

// Calling it again after success changes nothing. The initialized_ flag is set last, so after a
// failure the drawing methods stay inactive and Init can be tried again.
bool Renderer::Init() {
    if (initialized_) return true;
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33 and 4.6
    // is 46.
    if (epoxy_gl_version() < 33) {
        LogError("GL: OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    if (!shaders_.Build()) {
        // Build may have failed part of the way, so whatever it did create is released.
        shaders_.Destroy();
        return false;
    }
    // A core profile refuses to draw without a bound vertex array, even when no attributes are
    // read. The full-screen triangles of DrawSkybox and Blit bind this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Nine floats per particle vertex: position (3), UV (2) and colour (4), so 36 bytes with
    // offsets 0, 12 and 20. DrawParticles must write them in this order. Location 1, the normal,
    // stays disabled and gets a constant at draw time.
    constexpr GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at that moment in the vertex array. DrawParticles
    // can thus refill the same buffer later without describing the layout again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    // Bound wherever a texture is missing, so the shader reads 1, 1, 1, 1 and a colour multiplied
    // by it stays as it was.
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // The default minifying filter expects mip levels, and with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    initialized_ = true;
    return true;
}

// Has to run while the context is current, since it deletes GL objects. A second call does
// nothing, and the maps are emptied so that a later Init starts without stale names.
void Renderer::Shutdown() {
    if (!initialized_) return;
    for (auto& [id, t] : textures_) FreeTexture(t);
    for (auto& [id, m] : meshes_) FreeMesh(m);
    textures_.clear();
    meshes_.clear();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteTextures(1, &white_);
    shaders_.Destroy();
    initialized_ = false;
}

void Renderer::SetFramebuffer(GLuint framebuffer, int width, int height) {
    framebuffer_ = framebuffer;
    // At least 1 in each direction, so a window reporting size 0 still gives a valid viewport. The
    // clamped size is also what Screen reports to the rest of the engine.
    fbWidth_ = std::max(1, width);
    fbHeight_ = std::max(1, height);
    Screen::SetSize(fbWidth_, fbHeight_);
}

// Renders one frame through this object even when another backend is installed, then puts the
// other back. The framebuffer chosen earlier is kept and only its size is updated.
void Renderer::DrawFrame(int width, int height) {
    SetFramebuffer(framebuffer_, width, height);
    auto& rs = RenderSystem::Current();
    // Holding the shared pointer keeps the earlier backend alive while it is not installed.
    auto previous = rs.installedBackend();
    bool swap = previous.get() != this;
    // The empty deleter makes this a borrowed pointer; with the default one, restoring the
    // previous backend could delete this renderer.
    if (swap) rs.SetBackend(std::shared_ptr<RenderBackend>(this, [](RenderBackend*) {}));
    rs.RenderFrame();
    if (swap) rs.SetBackend(previous);
}

std::vector<Color32> Renderer::ReadPixels(int x, int y, int w, int h) { return ReadPixels(nullptr, x, y, w, h); }

// Uploads the texture if needed and returns its GL name, or 0 when there is nothing to show. Ask
// again rather than storing the result: a render texture that changes size or format gets a new
// name.
GLuint Renderer::TextureId(const Texture& texture) {
    if (!initialized_) return 0;
    GpuTexture* t = Prepare(texture);
    return t ? t->texture : 0;
}

// ---- resources ----

void Renderer::FreeTexture(GpuTexture& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.texture) glDeleteTextures(1, &t.texture);
    // Back to zeros, so the next Prepare sees that nothing exists and creates it afresh.
    t = GpuTexture();
}

void Renderer::FreeMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GpuMesh();
}

// Objects are tracked by weak pointers, so a texture or mesh can be destroyed anywhere in the
// engine and its GL side is deleted here, with the context in use. The iterator moves on through
// erase or through ++it, never both.
void Renderer::Purge() {
    for (auto it = textures_.begin(); it != textures_.end();)
        if (it->second.owner.expired()) FreeTexture(it->second), it = textures_.erase(it);
        else ++it;
    for (auto it = meshes_.begin(); it != meshes_.end();)
        if (it->second.owner.expired()) FreeMesh(it->second), it = meshes_.erase(it);
        else ++it;
}

// Returns the GL side of a render texture, rebuilding it when the size or format no longer
// matches. A rebuild loses the old contents and starts cleared.
Renderer::GpuTexture* Renderer::PrepareTarget(RenderTexture& rt) {
    auto& t = textures_[rt.id()];
    // A new entry has no owner yet and also counts as expired. Tying it to the live object before
    // the early return keeps Purge from freeing a surface still in use.
    if (t.owner.expired()) t.owner = rt.weak_from_this();
    int format = static_cast<int>(rt.format());
    if (t.framebuffer && t.width == rt.width() && t.height == rt.height() && t.format == format) return &t;
    FreeTexture(t);
    // Remembered before the new framebuffer is bound, because this can run in the middle of a
    // camera's drawing, when a texture lookup meets a target not yet made.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Set again because FreeTexture has just reset the whole entry, owner included.
    t.owner = rt.weak_from_this();
    t.width = rt.width();
    t.height = rt.height();
    t.format = format;
    TargetFormat f = FormatOf(rt.format());
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), t.width, t.height, 0, f.format, f.type, nullptr);
    // No mipmap filter, since only level 0 is allocated.
    ApplySampling(rt, GL_TEXTURE_2D, false);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    if (f.depth) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
        // With no colour attachment, the default draw and read buffers would name a missing one
        // and make the framebuffer incomplete. The setting belongs to this framebuffer and does
        // not affect others.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        // Every target gets a depth buffer, so any camera can draw into it.
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogError("GL: render texture " + rt.name + " is not a complete framebuffer");
    // A new target starts cleared rather than with whatever memory held.
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    // glClear obeys the scissor test, and a rectangle left by a camera would leave part of the new
    // target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClear((f.depth ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
    // Made while something else may be drawing: leave its target bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return &t;
}

// Returns null when there is nothing to upload, which BindTexture and Blit turn into the white
// texture. Render textures go to PrepareTarget, as their pixels are produced on the GPU and not
// copied from memory.
Renderer::GpuTexture* Renderer::Prepare(const Texture& texture) {
    if (texture.isRenderTexture()) return PrepareTarget(const_cast<RenderTexture&>(static_cast<const RenderTexture&>(texture)));
    auto* t2 = dynamic_cast<const Texture2D*>(&texture);
    if (!t2 || t2->width() == 0 || t2->height() == 0) return nullptr;  // cubemaps draw as white here
    // Looked up only after the checks above, so a rejected texture leaves no empty entry in the
    // map.
    auto& t = textures_[texture.id()];
    // The version tells whether the pixels changed since the last upload. A new version is
    // uploaded into the same GL name.
    if (t.texture && t.version == texture.version()) return &t;
    if (!t.texture) glGenTextures(1, &t.texture);
    t.owner = texture.weak_from_this();
    t.version = texture.version();
    t.width = texture.width();
    t.height = texture.height();
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t2->GetPixels32().data());
    // After the level 0 upload, because the smaller levels are computed from it.
    if (t2->mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(texture, GL_TEXTURE_2D, t2->mipChain());
    return &t;
}

// Copies a mesh into one vertex buffer and one index buffer, and does so again when its version
// changes. The attributes lie one whole stream after another rather than interleaved, so a missing
// stream takes no space.
Renderer::GpuMesh* Renderer::Prepare(const Mesh& mesh) {
    auto& m = meshes_[mesh.id()];
    if (m.vao && m.version == mesh.version()) return &m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    m.owner = mesh.weak_from_this();
    m.version = mesh.version();
    size_t n = static_cast<size_t>(mesh.vertexCount());
    // A stream counts only when it has one entry per vertex. A shorter one would make GL read
    // beyond its data, so it is treated as missing.
    bool normals = mesh.normals().size() == n, uvs = mesh.uv().size() == n, colors = mesh.colors().size() == n;
    // Bytes per vertex are 12 for position and normal, 8 for UV and 16 for colour. Four vertices
    // with normals and UVs but no colours take 48 + 48 + 32 = 128 bytes, with streams starting at
    // 0, 48 and 96.
    size_t posBytes = n * 12, nrmBytes = normals ? n * 12 : 0, uvBytes = uvs ? n * 8 : 0, colBytes = colors ? n * 16 : 0;
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Null data only reserves the space; the stream calls below fill it piece by piece.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(posBytes + nrmBytes + uvBytes + colBytes), nullptr,
                 GL_STATIC_DRAW);
    size_t offset = 0;
    // Appends one stream at the running offset and points its attribute there. Stride 0 means
    // tightly packed. The calls must follow one another, as each starts where the last one ended.
    auto stream = [&](GLuint location, int components, size_t bytes, const void* data) {
        if (bytes == 0) {
            // Needed when a mesh is uploaded again without a stream it had before; the attribute
            // would otherwise keep reading at the old offset. While disabled, it takes the
            // constant set in DrawSurface.
            glDisableVertexAttribArray(location);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
        offset += bytes;
    };
    stream(0, 3, posBytes, mesh.vertices().data());
    stream(1, 3, nrmBytes, mesh.normals().data());
    stream(2, 2, uvBytes, mesh.uv().data());
    stream(3, 4, colBytes, mesh.colors().data());
    std::vector<uint32_t> indices;
    m.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        // Each entry is a byte offset into the shared index buffer and an index count. Sub-meshes
        // of 6 and 3 indices give (0, 6) and (24, 3), ready for glDrawElements.
        m.subMeshes.emplace_back(indices.size() * sizeof(uint32_t), static_cast<GLsizei>(tris.size()));
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    // The vertex array records this binding, so it must still be bound here; it is released only
    // after the indices are in place.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &m;
}

// Null stands for the output set with SetFramebuffer. A render texture is created here if this is
// its first use.
void Renderer::BindTarget(RenderTexture* target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target ? PrepareTarget(*target)->framebuffer : framebuffer_);
}

void Renderer::SetViewport(const CameraView& view) {
    Rect r = view.viewport;
    if (!view.target && view.targetWidth > 0 && view.targetHeight > 0) {
        // The engine's screen units to framebuffer pixels (they differ on high-density displays).
        float sx = static_cast<float>(fbWidth_) / view.targetWidth, sy = static_cast<float>(fbHeight_) / view.targetHeight;
        // A view 800 wide on a framebuffer 1600 wide has sx = 2, so a viewport at x 400 with width
        // 400 becomes x 800 with width 800. Render textures skip this step and use the rectangle
        // as given.
        r = Rect(r.x * sx, r.y * sy, r.width * sx, r.height * sy);
    }
    GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    // Sizes are rounded to the nearest pixel and kept at 1 or more, so a very thin viewport does
    // not vanish.
    GLsizei w = std::max(1, static_cast<GLsizei>(r.width + 0.5f)), h = std::max(1, static_cast<GLsizei>(r.height + 0.5f));
    glViewport(x, y, w, h);
    // The rectangle is only stored here; the scissor test is switched on around clears. glClear
    // ignores the viewport, so without it one camera of a split screen would wipe the others.
    glScissor(x, y, w, h);
}

void Renderer::BindTexture(int unit, const std::shared_ptr<Texture>& texture) {
    // Selected before Prepare, because an upload binds its texture to the active unit and could
    // otherwise replace one already set up for this draw.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    GpuTexture* t = texture ? Prepare(*texture) : nullptr;
    glBindTexture(GL_TEXTURE_2D, t ? t->texture : white_);
}

// ---- frame and cameras ----

void Renderer::BeginFrame(int, int) {
    if (!initialized_) return;
    Purge();
}

// Leaves the output framebuffer bound with no program or vertex array, so whatever draws next,
// such as an overlay, starts from a known state.
void Renderer::EndFrame() {
    if (!initialized_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::BeginCamera(const CameraView& view) {
    if (!initialized_) return;
    BindTarget(view.target);
    SetViewport(view);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later draw of the same geometry at the same depth pass the test.
    glDepthFunc(GL_LEQUAL);
    // Before the clear, since glClear leaves the depth buffer untouched while depth writes are
    // off.
    glDepthMask(GL_TRUE);
    if (!view.camera) return;
    GLbitfield bits = 0;
    switch (view.camera->clearFlags) {
        // The sky case clears colour too, so the background colour is already in place if
        // DrawSkybox finds no material.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT; break;
        case CameraClearFlags::Depth: bits = GL_DEPTH_BUFFER_BIT; break;
        case CameraClearFlags::Nothing: break;
    }
    if (!bits) return;
    Color bg = view.camera->backgroundColor;
    glEnable(GL_SCISSOR_TEST);
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClearDepth(1.0);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::EndCamera(const CameraView&) {
    if (!initialized_) return;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Fills the view with a single triangle shaded from three colours and the sun. Colours come from
// the sky material first, then from the ambient settings.
void Renderer::DrawSkybox(const CameraView& view) {
    if (!initialized_) return;
    auto& rs = RenderSystem::Current();
    const auto& settings = rs.settings();
    if (!settings.skybox) return;  // no sky material: the background colour stays
    Values v{nullptr, &settings.skybox->properties(), nullptr};
    const auto& ids = ID();
    // Tries _SkyColor, _SkyTint, _Tint and _Color in turn, then the ambient sky colour, because
    // sky materials name their main colour differently.
    Vector4 top = v.Vec(ids.skyColor).value_or(
        v.Vec(ids.skyTint).value_or(v.Vec(ids.tint).value_or(v.Vec(ids.color).value_or(
            Vector4(settings.ambientSkyColor.r, settings.ambientSkyColor.g, settings.ambientSkyColor.b, 1)))));
    // Without a horizon colour the top colour is used, so the upper sky has no gradient.
    Vector4 horizon = v.Vec(ids.horizonColor).value_or(top);
    Color g = settings.ambientGroundColor;
    Vector4 ground = v.Vec(ids.groundColor).value_or(Vector4(g.r, g.g, g.b, 1));
    auto& p = shaders_.sky;
    glUseProgram(p.id());
    // The inverse leads from clip space back to the world, as the sky has no geometry to supply
    // directions.
    SetMat4(p, "uInvViewProj", glm::inverse(view.projection * view.view));
    SetVec3(p, "uSkyTop", Vector3(top));
    SetVec3(p, "uSkyHorizon", Vector3(horizon));
    SetVec3(p, "uSkyGround", Vector3(ground));
    Light* sun = rs.sun();
    // With no sun the direction is straight down and the colour black, so the uniforms hold valid
    // values that add no light.
    SetVec3(p, "uSunDir", sun ? sun->transform().forward() : Vector3(0, -1, 0));
    SetColor3(p, "uSunColor", sun ? sun->color * sun->intensity : Color::black);
    // The sky must not write depth, or it could hide scene geometry drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Draws the items in the order given, so any sorting, such as back to front for blended ones, is
// the caller's work. Items lacking a mesh or material are skipped.
void Renderer::DrawRenderers(const CameraView& view, const std::vector<DrawItem>& items, bool transparent) {
    if (!initialized_) return;
    const PropertySheet& globals = RenderSystem::Current().globals();
    for (auto& item : items) {
        if (item.particles) {
            DrawParticles(view, item);
            continue;
        }
        if (!item.mesh || !item.material) continue;
        Surface s;
        s.mesh = item.mesh;
        s.subMesh = item.subMesh;
        s.model = item.localToWorld;
        s.material = item.material;
        s.values = Values{&item.block.properties(), &item.material->properties(), &globals};
        s.transparent = transparent;
        DrawSurface(view, s);
    }
}

// Draws a single mesh outside the renderer lists. It binds target and viewport itself because it
// may follow a Blit or Clear aimed elsewhere. There is no property block, and the pass number is
// ignored.
void Renderer::DrawMesh(const CameraView& view, const Mesh& mesh, int subMesh, const Matrix4x4& matrix,
                        const Material& material, int) {
    if (!initialized_) return;
    BindTarget(view.target);
    SetViewport(view);
    glEnable(GL_DEPTH_TEST);
    Surface s;
    s.mesh = &mesh;
    s.subMesh = subMesh;
    s.model = matrix;
    s.material = &material;
    s.values = Values{nullptr, &material.properties(), &RenderSystem::Current().globals()};
    // Queue 2000 draws opaque and 3000 blended; 2500 itself still counts as opaque.
    s.transparent = material.renderQueue() > 2500;
    DrawSurface(view, s);
}

// Draws one sub-mesh with the shared surface shader. Uniforms keep their values between draws, so
// those that switch a feature on are also written when it is off. A sub-mesh index out of range
// draws nothing.
void Renderer::DrawSurface(const CameraView& view, const Surface& s) {
    GpuMesh* m = Prepare(*s.mesh);
    if (!m || s.subMesh < 0 || s.subMesh >= static_cast<int>(m->subMeshes.size())) return;
    auto [offset, count] = m->subMeshes[s.subMesh];
    if (count == 0) return;
    const auto& ids = ID();
    const Values& v = s.values;
    std::string_view name = s.material->shaderName();
    // Lighting is decided by the start of the shader's name; names outside this list are lit.
    bool unlit = name.starts_with("Unlit") || name.starts_with("Particles") || name.starts_with("UI") ||
                 name.starts_with("Sprites") || name.starts_with("Hidden");
    auto& p = shaders_.surface;
    glUseProgram(p.id());
    SetMat4(p, "uModel", s.model);
    SetMat4(p, "uView", view.view);
    SetMat4(p, "uProj", view.projection);
    // The inverse transpose keeps normals perpendicular under uneven scale. For a scale of (2, 1,
    // 1) it multiplies a normal's x by 0.5, where the model matrix itself would tilt the normal
    // the wrong way.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(s.model)));
    glUniformMatrix3fv(p.Uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));

    int mode = 0;
    auto mask = v.Tex(ids.maskTex);
    // Vec also searches the globals, so setting _ColorA globally would change the mode of surfaces
    // that do not define it.
    bool twoTone = v.Vec(ids.colorA).has_value();
    // Mode 2 is two colours split by a mask, 1 is two colours without one, 3 is a material using
    // _MainColor, and 0 is the plain case. The track and water checks below override this choice.
    if (twoTone && mask) mode = 2;
    else if (twoTone) mode = 1;
    else if (v.Vec(ids.mainColor)) mode = 3;
    // Track pieces: what their material controls write (see the mode 4 branch of the shader).
    bool track = name.starts_with("Track/");
    if (track) {
        mode = 4;
        auto bump = v.Tex(ids.bumpMap);
        if (!bump) bump = v.Tex(ids.normalMap);
        // Passed separately because mode 4 has replaced the number that told whether there were
        // two colours.
        glUniform1i(p.Uniform("uTwoTone"), twoTone ? 1 : 0);
        // BindTexture puts white in unit 2 when there is no normal map, so the shader has to be
        // told apart from the texture itself.
        glUniform1i(p.Uniform("uHasBump"), bump ? 1 : 0);
        glUniform1i(p.Uniform("uBumpTex"), 2);
        BindTexture(2, bump);
        float strength = v.Float(ids.normalStrength).value_or(v.Float(ids.normalStrenth, 1.f));
        glUniform1f(p.Uniform("uBumpScale"), strength);
        SetVec4(p, "uBumpST", v.Vec(ids.bumpMapSt, Vector4(1, 1, 0, 0)));
        glUniform1f(p.Uniform("uAlbedoStrength"), v.Float(ids.albedoStrength, 1.f));
    }
    // The sea: waves while its "WAVE" keyword is on, lit from its "_LightDirection".
    const bool water = name.starts_with("Water/Surface");
    const bool waves = water && s.material->IsKeywordEnabled("WAVE");
    // Written for non-water surfaces as well, or the next one drawn after the sea would keep its
    // waves.
    glUniform1i(p.Uniform("uWave"), waves ? 1 : 0);
    if (water) {
        mode = 5;
        static const int gAmp = Shader::PropertyToID("_GAmplitude"), gFreq = Shader::PropertyToID("_GFinalFrequency"),
                         gSteep = Shader::PropertyToID("_GSteepness"), gSpeed = Shader::PropertyToID("_GFinalSpeed"),
                         gAB = Shader::PropertyToID("_GDirectionAB"), gCD = Shader::PropertyToID("_GDirectionCD"),
                         shallow = Shader::PropertyToID("_ShallowColor"),
                         lightDir = Shader::PropertyToID("_LightDirection");
        // Wrapped each hour because a float loses fine steps as it grows and the waves would start
        // to jerk: 3605.5 seconds becomes 5.5.
        glUniform1f(p.Uniform("uTime"), static_cast<float>(std::fmod(Time::time(), 3600.0)));
        SetVec4(p, "uGAmp", v.Vec(gAmp, Vector4(0.f)));
        SetVec4(p, "uGFreq", v.Vec(gFreq, Vector4(0.f)));
        SetVec4(p, "uGSteep", v.Vec(gSteep, Vector4(0.f)));
        SetVec4(p, "uGSpeed", v.Vec(gSpeed, Vector4(0.f)));
        SetVec4(p, "uGDirAB", v.Vec(gAB, Vector4(1, 0, 0, 1)));
        SetVec4(p, "uGDirCD", v.Vec(gCD, Vector4(-1, 0, 0, -1)));
        // Falls back to _Color, then to white.
        SetVec4(p, "uShallow", v.Vec(shallow, v.Vec(ids.color, Vector4(1.f))));
        const Vector4 toLight = v.Vec(lightDir, Vector4(0, 1, 0, 0));
        // The property points towards the light, while the uniform holds the direction light
        // travels, as uLightDir does. The default (0, 1, 0) becomes (0, -1, 0), a light from
        // straight above.
        SetVec3(p, "uWaterLight", -Vector3(toLight));
        const auto& sky = RenderSettings::Current().skybox;
        const Vector4 horizon = sky ? sky->GetVector(ids.horizonColor) : Vector4(0.f);
        // An all-zero horizon is taken as not set and replaced by a pale blue.
        SetVec3(p, "uSkyReflect", horizon == Vector4(0.f) ? Vector3(0.6f, 0.75f, 0.9f) : Vector3(horizon));
    }
    glUniform1i(p.Uniform("uMode"), mode);
    // Only mode 3 takes its base from _MainColor; the others use _Color, and white when that is
    // missing too.
    Vector4 base = mode == 3 ? v.Vec(ids.mainColor, Vector4(1.f)) : v.Vec(ids.color, Vector4(1.f));
    SetVec4(p, "uColor", base);
    SetVec4(p, "uColorA", v.Vec(ids.colorA, Vector4(1.f)));
    SetVec4(p, "uColorB", v.Vec(ids.colorB, Vector4(1.f)));
    SetVec4(p, "uDecalColor", v.Vec(ids.decalColor, Vector4(1.f)));
    SetVec4(p, "uMainST", v.Vec(ids.mainTexSt, Vector4(1, 1, 0, 0)));
    SetVec4(p, "uMaskST", v.Vec(ids.maskTexSt, Vector4(1, 1, 0, 0)));
    glUniform1i(p.Uniform("uMainTex"), 0);
    glUniform1i(p.Uniform("uMaskTex"), 1);
    BindTexture(0, v.Tex(ids.mainTex));
    BindTexture(1, mask);
    // No alpha lies below -1, so shaders that are not cutout discard nothing.
    float cutoff = Contains(name, "Cutout") ? v.Float(ids.cutoff, 0.5f) : -1.f;
    glUniform1f(p.Uniform("uCutoff"), cutoff);

    auto& rs = RenderSystem::Current();
    const auto& settings = rs.settings();
    glUniform1i(p.Uniform("uLit"), unlit ? 0 : 1);
    Light* sun = rs.sun();
    SetVec3(p, "uLightDir", sun ? sun->transform().forward() : Vector3(0, -1, 0));
    SetColor3(p, "uLightColor", sun ? sun->color * sun->intensity : Color::black);
    float ai = settings.ambientIntensity;
    SetColor3(p, "uAmbientSky", settings.ambientSkyColor * ai);
    SetColor3(p, "uAmbientEquator", settings.ambientEquatorColor * ai);
    SetColor3(p, "uAmbientGround", settings.ambientGroundColor * ai);
    glUniform1i(p.Uniform("uAmbientFlat"), settings.ambientMode == AmbientMode::Flat ? 1 : 0);
    SetVec3(p, "uSpecColor", Vector3(v.Vec(ids.specColor, Vector4(0.5f, 0.5f, 0.5f, 1))));
    glUniform1f(p.Uniform("uShininess"), v.Float(ids.shininess, 0.f));
    SetVec3(p, "uCameraPos", view.position);
    // 0 is no fog, 1 linear, 2 exponential, and 3 covers the remaining mode.
    int fog = !settings.fog ? 0 : settings.fogMode == FogMode::Linear ? 1 : settings.fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(p.Uniform("uFogMode"), fog);
    SetVec4(p, "uFogColor", Vector4(settings.fogColor.r, settings.fogColor.g, settings.fogColor.b, 1));
    SetVec3(p, "uFogParams", Vector3(settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance));

    if (s.transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, Contains(name, "Additive") ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces still test against depth but do not write it, so one does not block
        // another drawn later behind it.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // A _Cull of 0 turns culling off; any other value, or none, culls back faces.
    bool twoSided = v.Float(ids.cull, 2.f) == 0.f || Contains(name, "Double") || Contains(name, "TwoSided");
    if (twoSided) {
        glDisable(GL_CULL_FACE);
    } else {
        // Clockwise triangles face the camera in the engine's left-handed space; a mirroring model matrix
        // (negative determinant) turns the winding over, so its front faces are the counter-clockwise ones.
        glEnable(GL_CULL_FACE);
        glFrontFace(glm::determinant(glm::mat3(s.model)) < 0.f ? GL_CCW : GL_CW);
        glCullFace(GL_BACK);
    }
    glBindVertexArray(m->vao);
    // Constant values for the streams the mesh does not have.
    glVertexAttrib3f(1, 0.f, 1.f, 0.f);
    glVertexAttrib2f(2, 0.f, 0.f);
    glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);
    // With an index buffer bound, the last argument is a byte offset into it rather than an
    // address.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Builds a quad facing the camera for each particle on the CPU and draws the whole system in one
// call, unlit, without fog and blended, whatever the material's queue.
void Renderer::DrawParticles(const CameraView& view, const DrawItem& item) {
    const ParticleSystem& ps = *item.particles;
    const auto& particles = ps.particles();
    if (particles.empty() || !item.material) return;
    Matrix4x4 toWorld = item.localToWorld;
    // The columns of the inverse view matrix are the camera's axes in the world; the first two
    // give the quad's right and up. They are normalised so that particle size alone sets its
    // scale.
    glm::mat3 camToWorld = glm::inverse(glm::mat3(view.view));
    Vector3 right = glm::normalize(camToWorld[0]), up = glm::normalize(camToWorld[1]);
    std::vector<float> data;
    // Six vertices of nine floats, 54 floats per particle.
    data.reserve(particles.size() * 6 * 9);
    for (const auto& pt : particles) {
        Vector3 c = Vector3(toWorld * Vector4(pt.position, 1.f));
        // Half the size, since corners are measured from the centre: size 2 gives h = 1 and a quad
        // 2 units wide.
        float h = pt.size * 0.5f, a = glm::radians(pt.rotation);
        // Turns the quad about the view axis. At 90 degrees r points along up and u along minus
        // right.
        Vector3 r = (right * std::cos(a) + up * std::sin(a)) * h;
        Vector3 u = (up * std::cos(a) - right * std::sin(a)) * h;
        const Vector3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            data.insert(data.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y, pt.color.r,
                                     pt.color.g, pt.color.b, pt.color.a});
        }
    }
    const auto& ids = ID();
    Values v{&item.block.properties(), &item.material->properties(), &RenderSystem::Current().globals()};
    std::string_view name = item.material->shaderName();
    auto& p = shaders_.surface;
    glUseProgram(p.id());
    // Identity, because the corners are already in world space.
    SetMat4(p, "uModel", Matrix4x4(1.f));
    SetMat4(p, "uView", view.view);
    SetMat4(p, "uProj", view.projection);
    glm::mat3 identity(1.f);
    glUniformMatrix3fv(p.Uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(identity));
    // The surface program still holds the last mesh's values, so mode, lighting, cutoff and fog
    // are set back explicitly.
    glUniform1i(p.Uniform("uMode"), 0);
    SetVec4(p, "uColor", v.Vec(ids.tintColor).value_or(v.Vec(ids.color, Vector4(1.f))));
    SetVec4(p, "uMainST", v.Vec(ids.mainTexSt, Vector4(1, 1, 0, 0)));
    glUniform1i(p.Uniform("uMainTex"), 0);
    BindTexture(0, v.Tex(ids.mainTex));
    glUniform1i(p.Uniform("uLit"), 0);
    glUniform1f(p.Uniform("uCutoff"), -1.f);
    glUniform1i(p.Uniform("uFogMode"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, Contains(name, "Additive") ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Replacing the whole buffer each time lets the driver supply new storage instead of waiting
    // for the previous system's draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glVertexAttrib3f(1, 0.f, 1.f, 0.f);
    // Ten particles give 540 floats, which makes 60 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 9));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Clears only the view's rectangle, through the scissor test. Depth writes are turned on first,
// since a depth clear has no effect while they are off.
void Renderer::Clear(const CameraView& view, bool depth, bool color, const Color& value, float depthValue) {
    if (!initialized_ || (!depth && !color)) return;
    BindTarget(view.target);
    SetViewport(view);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(value.r, value.g, value.b, value.a);
    glClearDepth(depthValue);
    glDepthMask(GL_TRUE);
    glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    glDisable(GL_SCISSOR_TEST);
}

// Draws source over the whole destination through the image shader, or over the output framebuffer
// when destination is null. Without a material it is a plain copy.
void Renderer::Blit(const Texture& source, RenderTexture* destination, const Material* material, int pass) {
    if (!initialized_) return;
    // Reading a texture while drawing into it has undefined results in GL.
    if (destination && &source == destination) {
        LogWarning("GL: blit of " + destination->name + " onto itself skipped");
        return;
    }
    GpuTexture* src = Prepare(source);
    // Bound before depth writes go off, because a target created here clears its depth buffer.
    BindTarget(destination);
    int w = destination ? destination->width() : fbWidth_, h = destination ? destination->height() : fbHeight_;
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    ImageMode mode = ModeFor(material, pass);
    const auto& ids = ID();
    Values v{nullptr, material ? &material->properties() : nullptr, &RenderSystem::Current().globals()};
    auto& p = shaders_.image;
    glUseProgram(p.id());
    glUniform1i(p.Uniform("uMode"), static_cast<int>(mode));
    glUniform1i(p.Uniform("uSource"), 0);
    glUniform1i(p.Uniform("uBloom"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src ? src->texture : white_);
    // The other modes get white on unit 1, which also removes a texture left from an earlier blit
    // that might now be the destination.
    BindTexture(1, mode == ImageMode::WastedComposite || mode == ImageMode::BoostComposite ? v.Tex(ids.bloomTex) : nullptr);
    int sw = std::max(1, source.width()), sh = std::max(1, source.height());
    // The step from one source pixel to the next in UV units, 1/256 for a source 256 wide. The
    // clamp above avoids dividing by zero.
    glUniform2f(p.Uniform("uTexel"), 1.f / sw, 1.f / sh);
    glUniform1f(p.Uniform("uSpread"), v.Float(ids.spread, 1.f));
    SetVec4(p, "uThreshold", v.Vec(ids.threshold, Vector4(1, -0.7f, 0, 0)));
    glUniform1f(p.Uniform("uIntensity"), v.Float(ids.bloomIntensity, 1.f));
    // A grey-scale effect without a set amount is applied fully, while the other modes stay in
    // colour.
    glUniform1f(p.Uniform("uGray"), v.Float(ids.grayScale, mode == ImageMode::GrayScale ? 1.f : 0.f));
    SetVec4(p, "uTint", v.Vec(ids.tintColor).value_or(v.Vec(ids.color, Vector4(1.f))));
    Vector4 center = v.Vec(ids.center, Vector4(0.5f, 0.5f, 0, 0));
    glUniform2f(p.Uniform("uCenter"), center.x, center.y);
    glUniform1f(p.Uniform("uStrength"), v.Float(ids.strength).value_or(v.Float(ids.blurStrength, 0.1f)));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // Draws that follow within a camera rely on the depth test BeginCamera enabled.
    glEnable(GL_DEPTH_TEST);
    if (destination) destination->MarkDrawn();
}

// Returns w times h pixels, bottom row first as GL delivers them. A null source reads the output
// framebuffer, and a negative or zero size gives an empty result.
std::vector<Color32> Renderer::ReadPixels(RenderTexture* source, int x, int y, int w, int h) {
    // Widened before multiplying, so a large area does not overflow an int.
    std::vector<Color32> out(static_cast<size_t>(std::max(0, w)) * std::max(0, h));
    if (!initialized_ || out.empty()) return out;
    // A depth target has no colour buffer to read, so the result stays unfilled.
    if (source && source->format() == RenderTextureFormat::Depth) {
        LogWarning("GL: cannot read colours of depth texture " + source->name);
        return out;
    }
    GLuint fb = source ? PrepareTarget(*source)->framebuffer : framebuffer_;
    // Only the read binding changes, so the target being drawn into stays bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    return out;
}

}  // namespace eng::gl
