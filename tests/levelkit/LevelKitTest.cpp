#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "levelflow/ConditionalTriggerEvents.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"

namespace hw {
namespace {

std::string Scene(const std::string& objects) {
    return R"({"format": 1, "name": "Kit", "objects": [)" + objects + "]}";
}

/// Errors other than references to the HUD, which coins call and a bare scene lacks.
int ErrorsBesidesTheHud(TestWorld& world) {
    int errors = 0;
    for (const LogEntry& e : world.log().entries())
        if (e.level == LogLevel::Error && e.text.find("\"hud\"") == std::string::npos) ++errors;
    return errors;
}

// Every template of the kit builds on its own with no problem, so a level can use any of them.
TEST(LevelKit, EveryTemplateBuildsOnItsOwn) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HW_SOURCE_DIR "/content/templates/kit")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        const std::string name = entry.path().stem().string();
        TestWorld world(Scene(R"({"template": "templates/kit/)" + name + R"(.json", "id": "part"},
                                 {"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20],
                                  "components": [{"type": "BoxCollider"}]})"));
        ASSERT_TRUE(world.loaded()) << name;
        world.Step(10);
        EXPECT_EQ(ErrorsBesidesTheHud(world), 0) << name;
    }
    EXPECT_GE(count, 18);
}

// A crate dropped on a pressure plate opens the door the plate names, once; the plate shows it is
// pressed.
TEST(LevelKit, ACrateOnAPressurePlateOpensItsDoor) {
    TestWorld world(Scene(R"(
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
        {"template": "templates/kit/Door.json", "id": "door", "position": [0, 0, 6]},
        {"template": "templates/kit/PressurePlate.json", "id": "plate", "position": [0, 0, 0],
         "overrides": {"SendGameCommand.interactiveObject": {"object": "door", "component": "GameCommandReceiver"}}},
        {"template": "templates/kit/Crate.json", "name": "Crate", "position": [0, 2, 0]})"));
    ASSERT_TRUE(world.loaded());
    world.Step(5);
    EXPECT_TRUE(world.Object("Door/Panel").activeSelf());
    world.Step(90);
    EXPECT_FALSE(world.Object("Door/Panel").activeSelf());
    EXPECT_TRUE(world.Object("PressurePlate/Pressed").activeSelf());
}

// One blow rings a bell: the lamp lights and the level's hook runs once; more blows change nothing.
// A sleeping bell offers nothing to strike until it is woken.
TEST(LevelKit, ABellRingsOnceAndASleepingOneWaits) {
    TestWorld world(Scene(R"(
        {"template": "templates/kit/Bell.json", "id": "b1", "name": "Awake_Bell", "overrides": {
            "Awake/ConditionalTriggerEvents.OnTriggerEvent": [
                {"target": {"object": "b2/awake"}, "operation": "SetActive", "args": [true]},
                {"target": {"object": "b2/asleep"}, "operation": "SetActive", "args": [false]}]}},
        {"template": "templates/kit/Bell.json", "id": "b2", "name": "Sleeping_Bell", "position": [3, 0, 0],
         "overrides": {"Awake/Object.active": false, "Asleep/Object.active": true}})"));
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    EXPECT_FALSE(world.Object("Sleeping_Bell/Awake").activeSelf());
    EXPECT_TRUE(world.Object("Sleeping_Bell/Asleep").activeSelf());
    DamageReceiver& bell = world.Find<DamageReceiver>("Awake_Bell/Awake");
    DamageMessage blow;
    blow.amount = 1;
    for (int i = 0; i < 3; ++i) {
        bell.ApplyDamage(blow);
        world.Step(20);
    }
    EXPECT_TRUE(world.Object("Awake_Bell/Rung").activeSelf());
    EXPECT_TRUE(world.Object("Sleeping_Bell/Awake").activeSelf());
    EXPECT_FALSE(world.Object("Sleeping_Bell/Asleep").activeSelf());
    EXPECT_FALSE(world.Object("Sleeping_Bell/Rung").activeSelf());
}

// The moving platform's deck travels 4 m along x and comes back.
TEST(LevelKit, TheMovingPlatformGoesThereAndBack) {
    TestWorld world(Scene(R"({"template": "templates/kit/MovingPlatform.json", "position": [0, 1, 0]})"));
    ASSERT_TRUE(world.loaded());
    world.Step(180);  // 3 s: at the far end
    EXPECT_NEAR(world.Object("MovingPlatform/Deck").transform().position().x, 4.0f, 0.1f);
    world.Step(180);
    EXPECT_NEAR(world.Object("MovingPlatform/Deck").transform().position().x, 0.0f, 0.1f);
}

}  // namespace
}  // namespace hw
