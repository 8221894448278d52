/*
 * Resolves property names to ids through Shader::PropertyToID while recording, then forwards to
 * the id overloads, so a recorded command holds no string. Defining these here spares the header
 * from including Shader.hpp.
 */
#include "engine/render/CommandBuffer.hpp"

#include "engine/render/Shader.hpp"

namespace eng {

void CommandBuffer::SetGlobalFloat(std::string_view name, float v) { SetGlobalFloat(Shader::PropertyToID(name), v); }
void CommandBuffer::SetGlobalVector(std::string_view name, const Vector4& v) {
    SetGlobalVector(Shader::PropertyToID(name), v);
}
void CommandBuffer::SetGlobalColor(std::string_view name, const Color& c) {
    SetGlobalColor(Shader::PropertyToID(name), c);
}
void CommandBuffer::SetGlobalMatrix(std::string_view name, const Matrix4x4& m) {
    SetGlobalMatrix(Shader::PropertyToID(name), m);
}
void CommandBuffer::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
    SetGlobalTexture(Shader::PropertyToID(name), std::move(t));
}

}  // namespace eng
