/*
 * Layers property values, keywords and a queue override over a shared shader. Property names
 * become integer ids first, and the inherited sheet_ then stores the values under those ids. A
 * texture's tiling and offset share one vector, so changing either reads the vector before writing
 * it back.
 */
#include "engine/render/Material.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng {

// The name is read from the shader at once, so the "Standard" fallback must be found when a null
// shader comes in.
Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (!shader_) shader_ = Shader::Find("Standard");
    name = shader_->name;
}

Material::Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) {
        LogWarning("Material " + name + ": null shader ignored");
        return;
    }
    shader_ = std::move(shader);
}

int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

int Material::StId(int textureId) { return Shader::PropertyToID(Shader::IdToName(textureId) + "_ST"); }

Vector4 Material::St(int textureId) const { return sheet_.FindVector(StId(textureId)).value_or(Vector4(1, 1, 0, 0)); }

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    SetTextureScale(Shader::PropertyToID(name), scale);
}
void Material::SetTextureScale(int id, const Vector2& scale) {
    // Keeps the offset half: scale (2, 3) on a texture never set before stores (2, 3, 0, 0).
    Vector4 v = St(id);
    sheet_.SetVector(StId(id), Vector4(scale.x, scale.y, v.z, v.w));
}
void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    SetTextureOffset(Shader::PropertyToID(name), offset);
}
void Material::SetTextureOffset(int id, const Vector2& offset) {
    Vector4 v = St(id);
    sheet_.SetVector(StId(id), Vector4(v.x, v.y, offset.x, offset.y));
}
Vector2 Material::GetTextureScale(std::string_view name) const { return GetTextureScale(Shader::PropertyToID(name)); }
Vector2 Material::GetTextureScale(int id) const { return Vector2(St(id)); }
Vector2 Material::GetTextureOffset(std::string_view name) const {
    return GetTextureOffset(Shader::PropertyToID(name));
}
Vector2 Material::GetTextureOffset(int id) const {
    Vector4 v = St(id);
    return {v.z, v.w};
}

Color Material::color() const {
    static const int id = Shader::PropertyToID("_Color");
    return sheet_.FindColor(id).value_or(Color::white);
}
void Material::SetColor(const Color& c) { SetColor("_Color", c); }
std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture(MainTexId()); }
void Material::SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTexId(), std::move(t)); }

void Material::DisableKeyword(std::string_view keyword) {
    // The set's transparent comparison lets find take the string_view without building a string;
    // an absent keyword is no error.
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    sheet_ = other.sheet_;
    keywords_ = other.keywords_;
    // Copies the raw override, so -1 still means the queue of this material's own shader.
    renderQueue_ = other.renderQueue_;
}

bool Material::SetPass(int pass) {
    // A refused pass, -1 included, leaves the earlier immediate pass in place.
    if (pass < 0 || pass >= passCount()) {
        LogWarning("Material " + name + ": no pass " + std::to_string(pass));
        return false;
    }
    RenderSystem::Current().SetImmediatePass(*this, pass);
    return true;
}

}  // namespace eng
