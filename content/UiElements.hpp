#pragma once
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace content {

// A UI element of `size` pinned by its centre to `anchor` of its parent, at `position` from it.
inline eng::RectTransform* Element(const std::string& name, eng::Transform& parent, eng::Vector2 anchor,
                                   eng::Vector2 position, eng::Vector2 size) {
    auto* o = eng::SceneObject::Create(name, &parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

}  // namespace content
