#pragma once
#include "engine/render/ShaderProperties.hpp"

namespace eng {

// Per-renderer values drawn over the renderer's materials without copying them.
class MaterialPropertyBlock : public ShaderProperties {
public:
    void Clear() { sheet_.Clear(); }
    bool isEmpty() const { return sheet_.empty(); }
    // Copies every value of another block over this one's.
    void CopyFrom(const MaterialPropertyBlock& other) { sheet_ = other.sheet_; }
    // Takes other's values over this block's, keeping the rest.
    void Merge(const MaterialPropertyBlock& other) { sheet_.Merge(other.sheet_); }
};

}  // namespace eng
