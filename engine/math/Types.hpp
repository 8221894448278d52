#pragma once
// Engine vector types: GLM under the engine's names. Left-handed, y up, z forward, x right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Vec2 {
inline constexpr Vector2 zero{0.f, 0.f};
inline constexpr Vector2 one{1.f, 1.f};
inline constexpr Vector2 up{0.f, 1.f};
inline constexpr Vector2 down{0.f, -1.f};
inline constexpr Vector2 right{1.f, 0.f};
inline constexpr Vector2 left{-1.f, 0.f};
}  // namespace Vec2

namespace Vec3 {
inline constexpr Vector3 zero{0.f, 0.f, 0.f};
inline constexpr Vector3 one{1.f, 1.f, 1.f};
inline constexpr Vector3 up{0.f, 1.f, 0.f};
inline constexpr Vector3 down{0.f, -1.f, 0.f};
inline constexpr Vector3 forward{0.f, 0.f, 1.f};
inline constexpr Vector3 back{0.f, 0.f, -1.f};
inline constexpr Vector3 right{1.f, 0.f, 0.f};
inline constexpr Vector3 left{-1.f, 0.f, 0.f};
}  // namespace Vec3

namespace Quat {
inline const Quaternion identity{1.f, 0.f, 0.f, 0.f};  // w, x, y, z
}

}  // namespace eng
