/*
 * Gives names to scene build indices, which must match the order of scenes in the build; two names
 * share index 4.
 */
#pragma once

// Build indices of the scenes.
struct SceneIndex {
    static constexpr int garageSceneIndex = 0;
    static constexpr int trackSceneIndex = 1;
    static constexpr int freeStyleSceneIndex = 2;
    static constexpr int raceStyleSceneIndex = 3;
    static constexpr int flySceneIndex = 4;
    static constexpr int pluginSceneIndex = 4;
};
