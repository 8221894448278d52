/*
 * Looks up typed values in one map from id to variant. A missing id and a value of an unsuitable
 * type give the same empty result, except that floats and vectors convert into each other. An id
 * holds one value at a time, so setting another type replaces the old one.
 */
#include "engine/render/PropertySheet.hpp"

#include "engine/render/Texture.hpp"

namespace eng {

std::optional<float> PropertySheet::FindFloat(int id) const {
    auto it = values_.find(id);
    if (it == values_.end()) return std::nullopt;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    // A vector read as a float gives its first component, as shaders would.
    if (auto* v = std::get_if<Vector4>(&it->second)) return v->x;
    return std::nullopt;
}

std::optional<Vector4> PropertySheet::FindVector(int id) const {
    auto it = values_.find(id);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<Vector4>(&it->second)) return *v;
    // The reverse conversion fills the rest with zero: 0.5 reads as (0.5, 0, 0, 0).
    if (auto* f = std::get_if<float>(&it->second)) return Vector4(*f, 0, 0, 0);
    return std::nullopt;
}

std::optional<Color> PropertySheet::FindColor(int id) const {
    // Going through FindVector means a float reads as a colour too, with alpha 0.
    auto v = FindVector(id);
    if (!v) return std::nullopt;
    return Color(v->x, v->y, v->z, v->w);
}

std::optional<Matrix4x4> PropertySheet::FindMatrix(int id) const {
    auto it = values_.find(id);
    if (it == values_.end()) return std::nullopt;
    if (auto* m = std::get_if<Matrix4x4>(&it->second)) return *m;
    return std::nullopt;
}

bool PropertySheet::HasTexture(int id) const {
    auto it = values_.find(id);
    return it != values_.end() && std::holds_alternative<std::shared_ptr<Texture>>(it->second);
}

// Null means either no texture here or a null one stored; HasTexture tells them apart.
std::shared_ptr<Texture> PropertySheet::FindTexture(int id) const {
    auto it = values_.find(id);
    if (it == values_.end()) return nullptr;
    if (auto* t = std::get_if<std::shared_ptr<Texture>>(&it->second)) return *t;
    return nullptr;
}

void PropertySheet::Merge(const PropertySheet& other) {
    for (auto& [id, v] : other.values_) values_[id] = v;
}

}  // namespace eng
