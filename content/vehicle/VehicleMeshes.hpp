#pragma once
#include <memory>
#include <string>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Material;
class Mesh;
class SceneObject;
class Transform;
}  // namespace eng

// Low-poly parts of the cars and wheels, authored in code.
namespace content::vehiclemeshes {

// A unit box centred at the origin.
std::shared_ptr<eng::Mesh> Box();
// A box whose top face is narrower and shorter than its base (a cabin): base 1 x 1, top `topWidth`
// wide and `topLength` long, shifted back by `topShift`, height 1, bottom at y = 0.
std::shared_ptr<eng::Mesh> Cabin(float topWidth, float topLength, float topShift);
// A cylinder along x of radius 0.5 and width 1, centred at the origin.
std::shared_ptr<eng::Mesh> Cylinder(int sides);
// A flat quad on y = 0, 1 x 1.
std::shared_ptr<eng::Mesh> Quad();

// A lit material of one colour.
std::shared_ptr<eng::Material> Paint(const std::string& name, eng::Color colour);
// An object under parent drawing the mesh with the material at the local pose.
eng::SceneObject* Part(const char* name, eng::Transform& parent, std::shared_ptr<eng::Mesh> mesh,
                       std::shared_ptr<eng::Material> material, eng::Vector3 position, eng::Vector3 scale,
                       eng::Quaternion rotation = eng::Quaternion(1.f, 0.f, 0.f, 0.f));

}  // namespace content::vehiclemeshes
