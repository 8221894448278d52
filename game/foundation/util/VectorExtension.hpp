/*
 * Gives copies of a vector with one component replaced, and the directions that a rotation turns
 * the +z, +x and +y axes into. Arguments come by value, so the caller's vector stays unchanged.
 */
#pragma once
#include "engine/math/Types.hpp"

struct VectorExtension {
    static eng::Vector3 SetX(eng::Vector3 v, float x) { return {x, v.y, v.z}; }
    static eng::Vector3 SetY(eng::Vector3 v, float y) { return {v.x, y, v.z}; }
    static eng::Vector3 SetZ(eng::Vector3 v, float z) { return {v.x, v.y, z}; }
    static eng::Vector3 Foward(eng::Quaternion rotation) { return rotation * eng::Vector3(0, 0, 1); }
    static eng::Vector3 Right(eng::Quaternion rotation) { return rotation * eng::Vector3(1, 0, 0); }
    static eng::Vector3 Up(eng::Quaternion rotation) { return rotation * eng::Vector3(0, 1, 0); }
};
