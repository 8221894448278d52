/*
 * Resolves shader and property names through one process-wide registry, and keeps global values
 * and keywords in the current render system. By-name calls turn the name into an id and forward to
 * the by-id call, so both reach the same entry. The registry's mutex covers shaders, names and
 * ids; calls that touch global values or keywords take no lock here for them.
 */
#include "engine/render/Shader.hpp"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderSystem.hpp"

namespace eng {
namespace {

// names is the inverse of ids: a name with id 3 sits at names[3]. Both grow together under the
// lock and nothing is removed, which is what keeps an id stable.
struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

// A function-local static is built on first use, so other static initialisers can call in before
// this file's own have run.
Registry& Reg() {
    static Registry r;
    return r;
}

PropertySheet& Globals() { return RenderSystem::Current().globals(); }

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& r = Reg();
    std::lock_guard g(r.lock);
    // A new name starts with a null pointer here; it is filled in before the lock is released, so
    // no other caller sees it empty.
    auto [it, added] = r.shaders.try_emplace(std::string(name));
    if (added) {
        it->second = std::make_shared<Shader>(std::string(name));
        // Blended shaders draw after the opaque ones unless a material says otherwise.
        std::string_view n = name;
        // The prefix counts only at the start, the other words anywhere, and case matters:
        // "UI/Transparent" gets 3000, "My/Particles/Add" stays at 2000.
        if (n.starts_with("Particles/") || n.find("Transparent") != std::string_view::npos ||
            n.find("Fade") != std::string_view::npos)
            it->second->renderQueue = 3000;
        // Our bloom programs: downsample with threshold, downsample, upsample, two composites.
        if (n.find("Bloom") != std::string_view::npos) it->second->passCount = 5;
    }
    return it->second;
}

int Shader::PropertyToID(std::string_view name) {
    auto& r = Reg();
    std::lock_guard g(r.lock);
    // The next id is the number of names so far: the first name gets 0, the second 1. A repeated
    // name keeps its old id and leaves names alone.
    auto [it, added] = r.ids.try_emplace(std::string(name), static_cast<int>(r.names.size()));
    if (added) r.names.emplace_back(name);
    return it->second;
}

const std::string& Shader::IdToName(int id) {
    static const std::string none;
    auto& r = Reg();
    std::lock_guard g(r.lock);
    return id >= 0 && id < static_cast<int>(r.names.size()) ? r.names[id] : none;
}

void Shader::SetGlobalFloat(std::string_view name, float v) { SetGlobalFloat(PropertyToID(name), v); }
void Shader::SetGlobalFloat(int id, float v) { Globals().SetFloat(id, v); }
void Shader::SetGlobalVector(std::string_view name, const Vector4& v) { SetGlobalVector(PropertyToID(name), v); }
void Shader::SetGlobalVector(int id, const Vector4& v) { Globals().SetVector(id, v); }
void Shader::SetGlobalColor(std::string_view name, const Color& c) { SetGlobalColor(PropertyToID(name), c); }
void Shader::SetGlobalColor(int id, const Color& c) { Globals().SetColor(id, c); }
void Shader::SetGlobalMatrix(std::string_view name, const Matrix4x4& m) { SetGlobalMatrix(PropertyToID(name), m); }
void Shader::SetGlobalMatrix(int id, const Matrix4x4& m) { Globals().SetMatrix(id, m); }
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
    SetGlobalTexture(PropertyToID(name), std::move(t));
}
void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> t) { Globals().SetTexture(id, std::move(t)); }

// Asking by name registers the name, so even a lookup that finds nothing can use up a new id.
float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
float Shader::GetGlobalFloat(int id) { return Globals().FindFloat(id).value_or(0.f); }
Vector4 Shader::GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
Vector4 Shader::GetGlobalVector(int id) { return Globals().FindVector(id).value_or(Vector4(0.f)); }
Color Shader::GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
Color Shader::GetGlobalColor(int id) { return Globals().FindColor(id).value_or(Color::clear); }
Matrix4x4 Shader::GetGlobalMatrix(std::string_view name) { return GetGlobalMatrix(PropertyToID(name)); }
Matrix4x4 Shader::GetGlobalMatrix(int id) { return Globals().FindMatrix(id).value_or(Matrix4x4(1.f)); }
std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }
std::shared_ptr<Texture> Shader::GetGlobalTexture(int id) { return Globals().FindTexture(id); }

void Shader::EnableKeyword(std::string_view keyword) { RenderSystem::Current().globalKeywords().emplace(keyword); }
void Shader::DisableKeyword(std::string_view keyword) {
    auto& k = RenderSystem::Current().globalKeywords();
    // Disabling a keyword that is not on does nothing.
    if (auto it = k.find(std::string(keyword)); it != k.end()) k.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return RenderSystem::Current().globalKeywords().contains(std::string(keyword));
}

}  // namespace eng
