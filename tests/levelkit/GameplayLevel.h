#pragma once
#include "TestWorld.h"
#include "platform/math/Math.h"

namespace hw::test {

/// Loads level `level` of "Gameplay" as the level screen's Play does, with the jump tutorial already
/// seen, and runs its first frames; false when the scene does not load.
inline bool LoadLevel(TestWorld& world, int level) {
    world.prefs().SetInt("Activity", level);
    world.prefs().SetInt("Jump_Tutorial", 1);
    if (!world.Load(HW_SOURCE_DIR "/content/scenes/Gameplay.json")) return false;
    world.Step(3);
    return true;
}

/// Distance across the ground, ignoring height.
inline float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace hw::test
