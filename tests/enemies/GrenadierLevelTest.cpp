#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "enemies/GrenadierBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/PathAgent.h"

namespace hw {
namespace {

float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Ember Ridge has one grenadier, alone, guarding the pass before the gate: on the level's navigation
// mesh, far from the start marker and out of sight of a hero standing there.
TEST(GrenadierLevelTest, OneGrenadierGuardsThePassOfEmberRidge) {
    TestWorld world;
    world.prefs().SetInt("Activity", 4);
    ASSERT_TRUE(world.Load(HW_SOURCE_DIR "/content/scenes/Gameplay.json"));
    world.Step(3);
    std::vector<GrenadierBehaviour*> grenadiers;
    world.engine().FindObjectsOfType(grenadiers, true);
    ASSERT_EQ(grenadiers.size(), 1u) << "one in the whole scene, every level counted";
    const GrenadierBehaviour& g = *grenadiers.front();
    EXPECT_EQ(g.sceneObject().path().rfind("Activities/Ember_Ridge/", 0), 0u) << g.sceneObject().path();
    const Vec3 at = g.transform().position();
    const Vec3 start = world.Object("Activities/Ember_Ridge/Start").transform().position();
    const Vec3 gate = world.Object("Activities/Ember_Ridge/Ridge/Gate").transform().position();
    EXPECT_GT(Flat(at, start), g.playerScanner.detectionRadius + 10.0f) << "nowhere near the start";
    EXPECT_LT(at.z, gate.z) << "before the gate";
    EXPECT_LT(Flat(at, gate), 8.0f) << "at the pass";
    EXPECT_TRUE(g.GetComponent<PathAgent>()->isOnNavMesh());
    EXPECT_FALSE(g.shieldUp());
    EXPECT_EQ(g.target(), nullptr) << "the hero at the start is not seen";
}

}  // namespace
}  // namespace hw
