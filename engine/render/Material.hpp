#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ShaderProperties.hpp"

namespace eng {

// Values and keywords for a shader chosen by name. Renderers share materials through shared_ptr;
// a copy (the copy constructor) is an independent material with the same values.
class Material : public ShaderProperties {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    explicit Material(std::string_view shaderName);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);
    const std::string& shaderName() const { return shader_->name; }
    int passCount() const { return shader_->passCount; }
    // -1 means the shader's own queue.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // Tiling and offset live in the "<name>_ST" vector (scale x, y, offset x, y).
    void SetTextureScale(std::string_view name, const Vector2& scale);
    void SetTextureScale(int id, const Vector2& scale);
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    void SetTextureOffset(int id, const Vector2& offset);
    Vector2 GetTextureScale(std::string_view name) const;
    Vector2 GetTextureScale(int id) const;
    Vector2 GetTextureOffset(std::string_view name) const;
    Vector2 GetTextureOffset(int id) const;

    // "_Color", "_MainTex" and its tiling.
    Color color() const;
    void SetColor(const Color& c);
    using ShaderProperties::SetColor;
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> t);
    Vector2 mainTextureScale() const { return GetTextureScale(MainTexId()); }
    void SetMainTextureScale(const Vector2& s) { SetTextureScale(MainTexId(), s); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(MainTexId()); }
    void SetMainTextureOffset(const Vector2& o) { SetTextureOffset(MainTexId(), o); }

    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.contains(std::string(keyword)); }
    void SetKeyword(std::string_view keyword, bool on) { on ? EnableKeyword(keyword) : DisableKeyword(keyword); }
    std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }
    void SetShaderKeywords(const std::vector<std::string>& keywords) { keywords_ = {keywords.begin(), keywords.end()}; }

    // Takes every value and keyword of other; keeps this material's shader.
    void CopyPropertiesFromMaterial(const Material& other);

    // Chooses this material and pass for the next Graphics::DrawMeshNow.
    bool SetPass(int pass);

private:
    static int MainTexId();
    static int StId(int textureId);
    // The texture's tiling and offset, (1, 1, 0, 0) when never set.
    Vector4 St(int textureId) const;
    std::shared_ptr<Shader> shader_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
};

}  // namespace eng
