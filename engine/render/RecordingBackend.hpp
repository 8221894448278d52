#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderBackend.hpp"

namespace eng {

// Keeps what it was asked to draw so tests can check it; pixels only as far as clears and copies
// go: a clear fills a render texture's cpuPixels, a blit copies them (its material is not run),
// and reads return a target's pixels, or a cleared image of the right size.
class RecordingBackend : public RenderBackend {
public:
    struct CameraRecord {
        std::string camera;  // object name
        const Camera* cameraPtr = nullptr;
        const RenderTexture* target = nullptr;
        int width = 0, height = 0;
        Rect viewport;
        std::vector<const Renderer*> opaque;
        std::vector<const Renderer*> transparent;
        std::vector<std::string> drawn;  // object names, in drawing order
        bool skybox = false;
    };
    struct BlitRecord {
        const Texture* source = nullptr;
        const RenderTexture* destination = nullptr;
        std::string shader;  // empty: plain copy
        int pass = 0;
    };
    struct MeshRecord {
        const Mesh* mesh = nullptr;
        std::string shader;
        int pass = 0;
        int subMesh = 0;
        const RenderTexture* target = nullptr;
        Matrix4x4 matrix{1.f};
    };
    struct ClearRecord {
        const RenderTexture* target = nullptr;
        bool depth = false, color = false;
        Color value;
    };

    // What happened since this frame's input phase (cameras rendered by hand outside a frame too).
    std::vector<CameraRecord> cameras;
    std::vector<BlitRecord> blits;
    std::vector<MeshRecord> meshes;
    std::vector<ClearRecord> clears;
    // One line per call, in order: "camera Main", "blit src -> dst pass 0", ...
    std::vector<std::string> log;
    int framesBegun = 0;

    // Whether the named object was drawn by the named camera since the frame began.
    bool Drew(const std::string& camera, const std::string& object) const;
    const CameraRecord* FindCamera(const std::string& camera) const;

    // Forgets the records; the render system calls it at the start of each frame's steps.
    void Reset();

    void BeginFrame(int screenWidth, int screenHeight) override;
    void BeginCamera(const CameraView& view) override;
    void DrawSkybox(const CameraView& view) override;
    void DrawRenderers(const CameraView& view, const std::vector<DrawItem>& items, bool transparent) override;
    void Clear(const CameraView& view, bool depth, bool color, const Color& value, float depthValue) override;
    void DrawMesh(const CameraView& view, const Mesh& mesh, int subMesh, const Matrix4x4& matrix,
                  const Material& material, int pass) override;
    void Blit(const Texture& source, RenderTexture* destination, const Material* material, int pass) override;
    std::vector<Color32> ReadPixels(RenderTexture* source, int x, int y, int w, int h) override;

private:
    void Fill(RenderTexture* target, const Color& c);
    Color32 screenClear_{0, 0, 0, 255};
};

}  // namespace eng
