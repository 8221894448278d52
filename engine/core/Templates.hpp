#pragma once
#include <string>
#include <string_view>

#include "engine/core/Runtime.hpp"

namespace eng::Templates {

// A new template root in the store: never active, copied with Instantiate.
inline SceneObject* Create(std::string name) { return Runtime::Current().CreateTemplate(std::move(name)); }
inline SceneObject* Find(std::string_view name) { return Runtime::Current().FindTemplate(name); }

}  // namespace eng::Templates
