/*
 * Loads each scene of the project's build list into a test world and checks that falling loses
 * neither the hero nor a pushable object. BuildListScenes supplies the parameters, so a level
 * added to the list is tested without a change here. The test measures the box around the solid
 * colliders, looks for a death volume beneath it, then goes through the pushables; a scene without
 * a hero is skipped.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/DeathVolume.h"
#include "platform/kit/PushableReset.h"
#include "platform/math/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ProjectSettings.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

/// Rules every level of the build list keeps, so that nothing in it is lost by falling: below the
/// whole level lies a death volume (the hero who falls off respawns at the last checkpoint), and
/// every pushable object goes back to its start when it falls in one.
class LevelRules : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> BuildListScenes() {
    ProjectSettings project;
    project.Load(HW_SOURCE_DIR "/content");
    std::vector<std::string> files;
    for (const BuildScene& scene : project.scenes) files.push_back(scene.file);
    return files;
}

std::string Describe(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

TEST_P(LevelRules, AHeroLevelHasADeathVolumeBelowAllOfItAndPutsPushablesBack) {
    RegisterAllTypes();
    TestWorld world;
    ASSERT_TRUE(world.Load(HW_SOURCE_DIR "/content/" + GetParam())) << GetParam();
    world.Step(1);

    std::vector<PlayerController*> heroes;
    world.engine().FindObjectsOfType(heroes);
    if (heroes.empty()) GTEST_SKIP() << GetParam() << " has no hero";

    std::vector<Collider*> colliders;
    world.engine().FindObjectsOfType(colliders);
    // The first solid collider sets the box instead of widening it. Starting from the zero vectors
    // would pull the origin in: a level from x 10 to 20 would measure 0 to 20.
    bool anySolid = false;
    Vec3 low(0.0f), high(0.0f);
    std::vector<Bounds> deathVolumes;
    for (const Collider* c : colliders) {
        if (!c->inWorld()) continue;
        const Bounds b = c->bounds();
        // Triggers stay out of the solid box. A death volume counted as solid would lower the
        // level's bottom to its own, and its top could then never lie below it.
        if (c->isTrigger) {
            if (c->sceneObject().GetComponent<DeathVolume>()) deathVolumes.push_back(b);
            continue;
        }
        low = anySolid ? glm::min(low, b.min()) : b.min();
        high = anySolid ? glm::max(high, b.max()) : b.max();
        anySolid = true;
    }
    ASSERT_TRUE(anySolid) << GetParam();
    // One volume has to cover the level alone: for a level from x -10 to 10, two volumes that meet
    // at 0 do not count. Its top must lie strictly below the lowest solid point, so touching is
    // not enough.
    bool covered = false;
    for (const Bounds& v : deathVolumes)
        covered = covered || (v.min().x <= low.x && v.max().x >= high.x && v.min().z <= low.z &&
                              v.max().z >= high.z && v.max().y < low.y);
    EXPECT_TRUE(covered) << GetParam() << ": no death volume covers x " << low.x << "…" << high.x << ", z "
                         << low.z << "…" << high.z << " below y " << low.y << " (solid bounds "
                         << Describe(low) << " to " << Describe(high) << ", " << deathVolumes.size()
                         << " death volumes)";

    std::vector<SceneObject*> pushables;
    world.engine().ForEachObject([&](SceneObject& o) {
        if (o.tag() == "Dragable") pushables.push_back(&o);
        return true;
    });
    for (const SceneObject* o : pushables)
        EXPECT_NE(o->GetComponent<PushableReset>(), nullptr)
            << GetParam() << ": " << o->path() << " is pushable but would be lost off an edge";
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelRules, ::testing::ValuesIn(BuildListScenes()),
                         [](const ::testing::TestParamInfo<std::string>& scene) {
                             std::string name;
                             // The cast in the test below matters because isalnum is undefined for
                             // negative values, which a plain char can hold.
                             for (char ch : scene.param)
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

}  // namespace
}  // namespace hw
