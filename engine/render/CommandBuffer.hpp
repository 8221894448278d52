/*
 * Records drawing work as a list of plain command structs for later execution; nothing is drawn
 * while recording. Each recording method appends one variant alternative, and whoever runs the
 * list reads it through commands() in call order. Matrices and colours are copied at the time of
 * the call, while meshes, materials and textures are held by shared pointer, so they stay alive
 * until the list is cleared or destroyed.
 */
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {

// Declarations are enough because the commands hold these types only through shared pointers.
class Material;
class Mesh;
class RenderTexture;
class Texture;

// Points of a camera's frame where command lists run, in the order they run.
enum class CameraEvent {
    BeforeDepthTexture,
    AfterDepthTexture,
    BeforeForwardOpaque,
    AfterForwardOpaque,
    BeforeImageEffectsOpaque,
    AfterImageEffectsOpaque,
    BeforeSkybox,
    AfterSkybox,
    BeforeForwardAlpha,
    AfterForwardAlpha,
    BeforeImageEffects,
    AfterImageEffects,
    // Must stay last, because kCameraEventCount is derived from it.
    AfterEverything,
};
// AfterEverything has value 12, giving 13 events. Camera sizes its array of command lists with
// this and indexes it by the event's value.
inline constexpr int kCameraEventCount = static_cast<int>(CameraEvent::AfterEverything) + 1;

// A recorded list of drawing commands, run by a camera at a CameraEvent or at once through
// Graphics::ExecuteCommandBuffer. A null render texture means the camera's own target.
class CommandBuffer {
public:
    struct SetRenderTargetCmd {
        std::shared_ptr<RenderTexture> target;
    };
    struct ClearRenderTargetCmd {
        bool clearDepth;
        bool clearColor;
        Color backgroundColor;
        float depth;
    };
    struct SetGlobalCmd {
        int id;
        // The alternative held tells the kind of global being set. Colours have none of their own,
        // since SetGlobalColor stores them as a Vector4.
        std::variant<float, Vector4, Matrix4x4, std::shared_ptr<Texture>> value;
    };
    struct DrawMeshCmd {
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 matrix;
        std::shared_ptr<Material> material;
        int subMesh;
        int pass;
    };
    struct BlitCmd {
        std::shared_ptr<Texture> source;  // null: the camera's target
        std::shared_ptr<RenderTexture> destination;
        std::shared_ptr<Material> material;
        int pass;
    };
    struct SetViewProjectionCmd {
        Matrix4x4 view;
        Matrix4x4 projection;
    };
    using Command = std::variant<SetRenderTargetCmd, ClearRenderTargetCmd, SetGlobalCmd, DrawMeshCmd, BlitCmd,
                                 SetViewProjectionCmd>;

    CommandBuffer() = default;
    explicit CommandBuffer(std::string listName) : name(std::move(listName)) {}

    std::string name;

    // Empties the list for recording again but keeps the name, and releases the resources the
    // commands held.
    void Clear() { commands_.clear(); }
    void SetRenderTarget(std::shared_ptr<RenderTexture> target) { commands_.push_back(SetRenderTargetCmd{std::move(target)}); }
    void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth = 1.f) {
        commands_.push_back(ClearRenderTargetCmd{clearDepth, clearColor, backgroundColor, depth});
    }
    void SetGlobalFloat(int id, float v) { commands_.push_back(SetGlobalCmd{id, v}); }
    void SetGlobalVector(int id, const Vector4& v) { commands_.push_back(SetGlobalCmd{id, v}); }
    // Forwards the components in r, g, b, a order with no colour space conversion, so a recorded
    // colour cannot be told from a vector.
    void SetGlobalColor(int id, const Color& c) { SetGlobalVector(id, Vector4(c.r, c.g, c.b, c.a)); }
    void SetGlobalMatrix(int id, const Matrix4x4& m) { commands_.push_back(SetGlobalCmd{id, m}); }
    // The command shares ownership of the texture object, so changes made to it after recording
    // are still seen when the list runs.
    void SetGlobalTexture(int id, std::shared_ptr<Texture> t) { commands_.push_back(SetGlobalCmd{id, std::move(t)}); }
    void SetGlobalFloat(std::string_view name, float v);
    void SetGlobalVector(std::string_view name, const Vector4& v);
    void SetGlobalColor(std::string_view name, const Color& c);
    void SetGlobalMatrix(std::string_view name, const Matrix4x4& m);
    void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int subMesh = 0, int pass = 0) {
        commands_.push_back(DrawMeshCmd{std::move(mesh), matrix, std::move(material), subMesh, pass});
    }
    void Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
              std::shared_ptr<Material> material = nullptr, int pass = -1) {
        commands_.push_back(BlitCmd{std::move(source), std::move(destination), std::move(material), pass});
    }
    // Both matrices are snapshots; moving a camera after this call does not change the recorded
    // command.
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
        commands_.push_back(SetViewProjectionCmd{view, projection});
    }

    // Refers to the live list, so recording or clearing during iteration invalidates the
    // iterators.
    const std::vector<Command>& commands() const { return commands_; }
    size_t size() const { return commands_.size(); }

private:
    std::vector<Command> commands_;
};

}  // namespace eng
