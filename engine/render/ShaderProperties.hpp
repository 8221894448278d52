/*
 * Gives derived classes one property sheet with typed access by name or by id. By-name calls end
 * in the same sheet entry as by-id ones, through Shader::PropertyToID, and ints travel as floats,
 * so an int and a float of one name share a value. Ids hold for the whole process, so a caller can
 * look one up once and use it on every sheet.
 */
#pragma once
#include <memory>
#include <string_view>

#include "engine/render/PropertySheet.hpp"
#include "engine/render/Shader.hpp"

namespace eng {

// The by-name and by-id setters and getters that materials and property blocks share.
// Getters of a value that was never set return zero (identity for matrices, null for textures).
class ShaderProperties {
public:
    void SetFloat(int id, float v) { sheet_.SetFloat(id, v); }
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    // A float holds whole numbers exactly up to 16777216; 16777217 would read back as 16777216.
    void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    void SetVector(int id, const Vector4& v) { sheet_.SetVector(id, v); }
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetColor(int id, const Color& c) { sheet_.SetColor(id, c); }
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetMatrix(int id, const Matrix4x4& m) { sheet_.SetMatrix(id, m); }
    void SetMatrix(std::string_view name, const Matrix4x4& m) { SetMatrix(Shader::PropertyToID(name), m); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { sheet_.SetTexture(id, std::move(t)); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }

    float GetFloat(int id) const { return sheet_.FindFloat(id).value_or(0.f); }
    // Even a read takes the registry's lock and gives an unknown name a fresh id; const covers the
    // sheet only.
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    // The cast cuts toward zero: a stored 2.9 reads as 2, and -2.9 as -2.
    int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const { return sheet_.FindVector(id).value_or(Vector4(0.f)); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Color GetColor(int id) const { return sheet_.FindColor(id).value_or(Color::clear); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Matrix4x4 GetMatrix(int id) const { return sheet_.FindMatrix(id).value_or(Matrix4x4(1.f)); }
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture> GetTexture(int id) const { return sheet_.FindTexture(id); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    // Tells a stored zero from a value that was never set, which the getters answer alike.
    bool HasProperty(int id) const { return sheet_.Has(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    const PropertySheet& properties() const { return sheet_; }

protected:
    // Derived classes may change the sheet directly; everyone else gets the read-only
    // properties().
    PropertySheet sheet_;
};

}  // namespace eng
