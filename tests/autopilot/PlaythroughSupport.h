#pragma once
#include <chrono>
#include <string>

#include "TestWorld.h"
#include "autopilot/Autopilot.h"
#include "platform/engine/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneLoader.h"

namespace hw::test {

inline const char* const kLevelNames[] = {"Meadow_Hollow", "Whisper_Woods", "Clockwork_Quarry", "Sunken_Harbour",
                                          "Ember_Ridge",   "Sky_Foundry",   "Atomic_Core"};

/// The Gameplay scene, loaded as the level screen's Play does: "Activity" names the level.
inline bool LoadGameplay(TestWorld& world, int level) {
    world.prefs().SetInt("Activity", level);
    return world.engine().GetSystem<SceneLoader>().LoadFileNow(HW_SOURCE_DIR "/content/scenes/Gameplay.json");
}

/// Frames of 1/60 s with the autopilot at the controls, as the headless runner plays them, until
/// `done()` or `gameSeconds` of frames have run. Returns the frames run.
template <class Done>
int Play(TestWorld& world, Autopilot& pilot, float gameSeconds, Done done) {
    const int limit = static_cast<int>(gameSeconds * 60.0f);
    int frame = 0;
    for (; frame < limit && !done(); ++frame) {
        pilot.Update(1.0f / 60.0f);
        world.Step(1);
        world.engine().GetSystem<SceneLoader>().FinishParsing();
    }
    return frame;
}

/// Coins of the level the hero has picked up: a pickup switches the coin's trigger off at once.
inline int CoinsPicked(SceneObject& level) {
    int picked = 0;
    auto walk = [&picked](auto& self, Transform& t) -> void {
        SceneObject& o = t.sceneObject();
        if (o.name().rfind("Coin", 0) == 0)
            if (const SphereCollider* c = o.GetComponent<SphereCollider>(); c && !c->enabled()) ++picked;
        for (int i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
    };
    walk(walk, level.transform());
    return picked;
}

/// The captured log, one line per entry.
inline std::string LogText(TestWorld& world) {
    std::string text;
    for (const LogEntry& e : world.log().entries()) text += e.text + "\n";
    return text;
}

/// Wall-clock seconds since `start`.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace hw::test
