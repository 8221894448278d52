#pragma once
// Render assets the UI holds but never looks into; the rendering module defines them
// (engine/render/Texture.hpp, Material.hpp, Sprite.hpp).
namespace eng {
class Texture;
class Material;
class Sprite;
}  // namespace eng
