/*
 * A plain record of one scene: roots holds its top-level objects, and IsValid reports only whether
 * isLoaded is set.
 */
#pragma once
#include <string>
#include <vector>

namespace eng {

class SceneObject;

struct Scene {
    int buildIndex = -1;
    std::string name;
    int loadOrder = 0;
    bool isLoaded = false;
    std::vector<SceneObject*> roots;

    const std::vector<SceneObject*>& GetRootObjects() const { return roots; }
    bool IsValid() const { return isLoaded; }
};

}  // namespace eng
