#pragma once
#include <memory>
#include <string>

#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"

// Textures, sprites and materials are shared objects, not cached assets; content registers
// them here by name so configuration assets can name them.
template <class T>
class NamedAsset : public eng::Asset {
public:
    std::shared_ptr<T> value;

    static void Register(const std::string& name, std::shared_ptr<T> value) {
        auto asset = std::make_unique<NamedAsset<T>>();
        asset->name = name;
        asset->value = std::move(value);
        eng::Runtime::Current().resources().Add(name, std::move(asset));
    }
    // Null when nothing of this kind is registered under the name.
    static std::shared_ptr<T> Load(const std::string& name) {
        auto* asset = eng::Resources::Load<NamedAsset<T>>(name);
        return asset ? asset->value : nullptr;
    }
};
