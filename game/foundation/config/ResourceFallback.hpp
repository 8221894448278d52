#pragma once
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

// A configuration asset from the resource folder, or an empty one (with an error line) when it
// cannot be loaded, so the game runs on with defaults instead of crashing.
template <class T>
T& LoadOrEmpty(const std::string& name) {
    if (T* loaded = eng::Resources::Load<T>(name)) return *loaded;
    eng::LogError("Resource " + name + " could not be loaded; going on with an empty one");
    auto empty = std::make_unique<T>();
    empty->name = name;
    auto* raw = static_cast<T*>(eng::Runtime::Current().resources().Add(name, std::move(empty)));
    raw->OnEnable();
    return *raw;
}
