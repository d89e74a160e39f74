#pragma once
#include <string>

#include "TestWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoader.h"

namespace hw::test {

/// Loads a scene of the game's build list by name, as the runner's --scene does.
inline bool LoadBuildScene(TestWorld& world, const std::string& name) {
    const int index = world.engine().GetSystem<ProjectSettings>().IndexOf(name);
    return index >= 0 && world.engine().GetSystem<SceneLoader>().LoadBuildSceneNow(index);
}

/// Steps `frames` frames; a background load has read its scene by the frame after it started (as in
/// headless runs), so the frame a scene takes over is the same on every run.
inline void Frames(TestWorld& world, int frames) {
    for (int i = 0; i < frames; ++i) {
        world.Step(1);
        world.engine().GetSystem<SceneLoader>().FinishParsing();
    }
}

/// The name of the active scene.
inline std::string ActiveScene(TestWorld& world) {
    const Scene* scene = world.engine().activeScene();
    return scene ? scene->name() : std::string();
}

}  // namespace hw::test
