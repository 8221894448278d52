#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Texture;

// Named shader values, keyed by Shader::PropertyToID. Materials, property blocks and the global
// shader state all keep their values in one of these. Colours are stored as vectors, so a colour
// written by one caller reads back as a vector for another, as shaders see them.
class PropertySheet {
public:
    using Value = std::variant<float, Vector4, Matrix4x4, std::shared_ptr<Texture>>;

    void SetFloat(int id, float v) { values_[id] = v; }
    void SetVector(int id, const Vector4& v) { values_[id] = v; }
    void SetColor(int id, const Color& c) { values_[id] = Vector4(c.r, c.g, c.b, c.a); }
    void SetMatrix(int id, const Matrix4x4& m) { values_[id] = m; }
    void SetTexture(int id, std::shared_ptr<Texture> t) { values_[id] = std::move(t); }

    std::optional<float> FindFloat(int id) const;
    std::optional<Vector4> FindVector(int id) const;
    std::optional<Color> FindColor(int id) const;
    std::optional<Matrix4x4> FindMatrix(int id) const;
    // Set to a texture (possibly null) under this id.
    bool HasTexture(int id) const;
    std::shared_ptr<Texture> FindTexture(int id) const;

    bool Has(int id) const { return values_.contains(id); }
    void Remove(int id) { values_.erase(id); }
    void Clear() { values_.clear(); }
    bool empty() const { return values_.empty(); }
    size_t size() const { return values_.size(); }
    const std::map<int, Value>& values() const { return values_; }
    // Copies every value of other over this sheet's.
    void Merge(const PropertySheet& other);

private:
    std::map<int, Value> values_;
};

}  // namespace eng
