/*
 * Stores each backend call as a record plus a log line where one applies, and imitates the pixel
 * results of clears and blits on the CPU. A render texture's contents are either one fill colour
 * or a full pixel array, and the code that writes one drops the other. The screen has no pixel
 * array, just the colour of its last clear. BeginCamera opens a camera record, and the skybox and
 * renderer calls that follow add to the newest one.
 */
#include "engine/render/RecordingBackend.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace eng {
namespace {
// Null stands for the screen, as in the backend interface; unnamed textures get their id so that
// log lines stay distinct.
std::string TextureName(const Texture* t) {
    if (!t) return "screen";
    return t->name.empty() ? "texture#" + std::to_string(t->id()) : t->name;
}
}  // namespace

bool RecordingBackend::Drew(const std::string& camera, const std::string& object) const {
    for (auto& c : cameras)
        if (c.camera == camera && std::find(c.drawn.begin(), c.drawn.end(), object) != c.drawn.end()) return true;
    return false;
}

// Gives the first match if the camera rendered more than once. The pointer refers into cameras, so
// a later BeginCamera or Reset can invalidate it.
const RecordingBackend::CameraRecord* RecordingBackend::FindCamera(const std::string& camera) const {
    for (auto& c : cameras)
        if (c.camera == camera) return &c;
    return nullptr;
}

void RecordingBackend::BeginFrame(int, int) { ++framesBegun; }

// The frame count and the screen's clear colour are kept, so a read of the screen after a reset
// still gives the last clear.
void RecordingBackend::Reset() {
    cameras.clear();
    blits.clear();
    meshes.clear();
    clears.clear();
    log.clear();
}

void RecordingBackend::BeginCamera(const CameraView& view) {
    CameraRecord rec;
    if (view.camera) {
        rec.camera = view.camera->sceneObject().name;
        rec.cameraPtr = view.camera;
    }
    rec.target = view.target;
    rec.width = view.targetWidth;
    rec.height = view.targetHeight;
    rec.viewport = view.viewport;
    cameras.push_back(std::move(rec));
    log.push_back("camera " + cameras.back().camera + " -> " + TextureName(view.target));
    // Clears through the same path as an explicit clear, so it also shows up in clears and log.
    // Other clear flags leave the target's pixels as they were.
    if (view.camera && (view.camera->clearFlags == CameraClearFlags::SolidColor ||
                        view.camera->clearFlags == CameraClearFlags::Skybox)) {
        Color bg = view.camera->backgroundColor;
        Clear(view, true, true, bg, 1.f);
    }
}

void RecordingBackend::DrawSkybox(const CameraView&) {
    if (!cameras.empty()) cameras.back().skybox = true;
}

void RecordingBackend::DrawRenderers(const CameraView&, const std::vector<DrawItem>& items, bool transparent) {
    if (cameras.empty()) return;
    auto& rec = cameras.back();
    for (auto& item : items) {
        auto& list = transparent ? rec.transparent : rec.opaque;
        // A renderer with several materials arrives as several items; neighbours collapse into one
        // entry. Items A, A, B, A record A, B, A. A renderer in both the opaque and the
        // transparent list is named in drawn once for each.
        if (list.empty() || list.back() != item.renderer) {
            list.push_back(item.renderer);
            rec.drawn.push_back(item.renderer->sceneObject().name);
        }
    }
}

void RecordingBackend::Fill(RenderTexture* target, const Color& c) {
    if (!target) {
        screenClear_ = Color32(c);
        return;
    }
    // Old pixels must go, since readers look at the fill first and the array second.
    target->cpuPixels.clear();
    target->cpuFill = Color32(c);
    target->MarkDrawn();
}

void RecordingBackend::Clear(const CameraView& view, bool depth, bool color, const Color& value, float) {
    clears.push_back({view.target, depth, color, value});
    log.push_back("clear " + TextureName(view.target));
    if (color) Fill(view.target, value);
}

void RecordingBackend::DrawMesh(const CameraView& view, const Mesh& mesh, int subMesh, const Matrix4x4& matrix,
                                const Material& material, int pass) {
    meshes.push_back({&mesh, material.shaderName(), pass, subMesh, view.target, matrix});
    log.push_back("mesh " + mesh.name + " " + material.shaderName() + " pass " + std::to_string(pass) + " -> " +
                  TextureName(view.target));
}

void RecordingBackend::Blit(const Texture& source, RenderTexture* destination, const Material* material, int pass) {
    blits.push_back({&source, destination, material ? material->shaderName() : std::string(), pass});
    log.push_back("blit " + TextureName(&source) + " -> " + TextureName(destination) +
                  (material ? " " + material->shaderName() + " pass " + std::to_string(pass) : std::string()));
    // Blits to the screen are recorded but leave its colour alone.
    if (!destination) return;
    // Copying a texture onto itself changes no pixel, so it just counts as drawn.
    if (&source == destination) {
        destination->MarkDrawn();
        return;
    }
    // Nearest-pixel copy of whatever the source holds; a one-colour source stays one colour.
    std::vector<Color32> fromTexture;
    const std::vector<Color32>* src = &fromTexture;
    if (source.isRenderTexture()) {
        const auto& rt = static_cast<const RenderTexture&>(source);
        if (rt.cpuFill) {
            destination->cpuPixels.clear();
            destination->cpuFill = rt.cpuFill;
            destination->MarkDrawn();
            return;
        }
        src = &rt.cpuPixels;
    } else if (auto* t2 = dynamic_cast<const Texture2D*>(&source)) {
        fromTexture = t2->GetPixels32();
    }
    int sw = source.width(), sh = source.height(), dw = destination->width(), dh = destination->height();
    // Covers sources without readable pixels, such as a render texture never written or a texture
    // that is not 2D. The zero tests are needed because an empty array matches a zero-sized
    // source.
    if (src->size() != static_cast<size_t>(sw) * sh || sw == 0 || sh == 0) {
        Fill(destination, Color::clear);
        return;
    }
    // Integer division picks the source pixel: widening 2 to 4 reads columns 0, 0, 1, 1, and
    // narrowing 4 to 2 reads columns 0 and 2. The result is built apart and then moved in.
    std::vector<Color32> out(static_cast<size_t>(dw) * dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            out[static_cast<size_t>(y) * dw + x] = (*src)[static_cast<size_t>(y * sh / dh) * sw + x * sw / dw];
    destination->cpuFill.reset();
    destination->cpuPixels = std::move(out);
    destination->MarkDrawn();
}

std::vector<Color32> RecordingBackend::ReadPixels(RenderTexture* source, int x, int y, int w, int h) {
    // Negative sizes give an empty result. The initial colour is already the answer for the
    // screen, opaque black before its first clear.
    std::vector<Color32> out(static_cast<size_t>(std::max(0, w)) * std::max(0, h), screenClear_);
    if (!source) return out;
    int sw = source->width(), sh = source->height();
    const auto& px = source->cpuPixels;
    const std::optional<Color32> fill = source->cpuFill;
    // Nothing has been written to this target yet, so it reads as transparent black.
    if (!fill && px.size() != static_cast<size_t>(sw) * sh) {
        std::fill(out.begin(), out.end(), Color32(0, 0, 0, 0));
        return out;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            // The rectangle may hang over the edges; pixels outside the target read as transparent
            // black, even when the target holds a single fill colour.
            const bool inside = sx >= 0 && sy >= 0 && sx < sw && sy < sh;
            out[static_cast<size_t>(j) * w + i] =
                !inside ? Color32(0, 0, 0, 0) : fill ? *fill : px[static_cast<size_t>(sy) * sw + sx];
        }
    return out;
}

}  // namespace eng
