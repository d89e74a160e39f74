/*
 * Checks how a creature's body is moved: by its animation, by knock-back forces, and not at all
 * while the player has released control. Each test loads the walker scene and advances it with
 * Step at 60 steps a second, then compares positions or the state machine's speed. That speed is
 * the shared switch: at 0 the clip gives no motion, which one test sets by hand to isolate a force
 * and another reads to see whether the creature is frozen.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "enemies/EnemyController.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

// The walker's clip moves 1 m per second forward; its state labels it.
TEST(EnemyControllerTest, RootMotionIsScaledByTheStateLabel) {
    struct Case {
        const char* state;
        const char* label;
        float metresPerSecond;
    };
    // The clip gives 1 m in the 60 measured steps, so the distance equals the factor for the
    // label: Run 1 × 2.0 = 2 m, Walk 1 × 0.5 = 0.5 m, and Jog is left at 1 m.
    const Case cases[] = {{"Running", "Run", 2.0f}, {"Walking", "Walk", 0.5f}, {"Jogging", "Jog", 1.0f}};
    for (const Case& c : cases) {
        TestWorld world("fixtures/creatures/walker_scene.json");
        ASSERT_TRUE(world.loaded());
        auto& body = world.Find<EnemyController>("Walker");
        body.SetFollowPathAgent(false);
        world.Find<StateMachine>("Walker").Play(c.state);
        // Lets the new state take hold before the start is read, so that frames from the state
        // before do not count in the distance.
        world.Step(6);
        EXPECT_EQ(body.State, c.label);
        const float start = world.Object("Walker").transform().position().z;
        world.Step(60);
        EXPECT_NEAR(world.Object("Walker").transform().position().z - start, c.metresPerSecond, 0.05f) << c.state;
    }
}

TEST(EnemyControllerTest, ActivationMakesAKinematicBodyAndTheMachineUpdatesWithPhysics) {
    TestWorld world("fixtures/creatures/walker_scene.json");
    ASSERT_TRUE(world.loaded());
    // Looked up before any Step: the body and its settings must be there as soon as the scene has
    // loaded.
    auto* body = world.Object("Walker").GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr) << "added when the creature has none";
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(world.Find<StateMachine>("Walker").updateMode, AnimationUpdateMode::AnimatePhysics);
    world.Step(2);
    EXPECT_TRUE(world.Find<EnemyController>("Walker").grounded());
}

TEST(EnemyControllerTest, AKnockBackFallsWithGravityAndAWallStopsIt) {
    TestWorld world("fixtures/creatures/walker_scene.json");
    ASSERT_TRUE(world.loaded());
    auto& body = world.Find<EnemyController>("Walker");
    // Stops the clip, so that root motion adds nothing to the distance the force covers.
    world.Find<StateMachine>("Walker").speed = 0.0f;
    body.AddForce(Vec3(3, 0, 0), false);
    world.Step(30);
    // 30 steps are 0.5 s, and 3 m/s for 0.5 s gives 1.5 m.
    EXPECT_NEAR(world.Object("Walker").transform().position().x, 1.5f, 0.1f) << "without gravity, straight";
    body.ClearForce();
    EXPECT_FALSE(body.underExternalForce());
    // With gravity the move turns down into the ground, whose sweep stops it.
    body.AddForce(Vec3(3, 0, 0), true);
    world.Step(60);
    const float x = world.Object("Walker").transform().position().x;
    // Unstopped, the 60 steps would carry it another 3 m to about x = 4.5. Staying below 2.5 shows
    // that the ground ended the move early.
    EXPECT_LT(x, 1.5f + 1.0f);
    // Its sphere (bottom 0.1 m above its origin) comes to rest on the ground.
    EXPECT_NEAR(world.Object("Walker").transform().position().y, -0.1f, 0.02f) << "never through the ground";
}

TEST(EnemyControllerTest, CreaturesStandFrozenWhileTheControlIsReleasedAndOnlyThen) {
    TestWorld world("fixtures/creatures/walker_scene.json");
    ASSERT_TRUE(world.loaded());
    auto& body = world.Find<EnemyController>("Walker");
    body.SetFollowPathAgent(false);
    auto& machine = world.Find<StateMachine>("Walker");
    PlayerInput& input = world.Find<PlayerInput>("Main_Player");
    struct Case {
        const char* gate;
        // Plain function pointers are enough, because the lambdas in the table capture nothing.
        void (*close)(PlayerInput&);
        void (*open)(PlayerInput&);
        bool freezes;
    };
    const Case cases[] = {
        {"ReleaseControl / GainControl", [](PlayerInput& p) { p.ReleaseControl(); }, [](PlayerInput& p) { p.GainControl(); }, true},
        {"sampling gate (focus, dialogue)", [](PlayerInput& p) { p.SetCanControl(false); },
         [](PlayerInput& p) { p.SetCanControl(true); }, false},
        {"input switched off (cutscene)", [](PlayerInput& p) { p.SetEnabled(false); }, [](PlayerInput& p) { p.SetEnabled(true); },
         false},
        {"controller's own block", [](PlayerInput& p) { p.playerControllerInputBlocked = true; },
         [](PlayerInput& p) { p.playerControllerInputBlocked = false; }, false},
    };
    // The rows share one world, so each must open its gate again before the next closes its own. A
    // release left in force would freeze the creature in the rows that expect it to move.
    for (const Case& c : cases) {
        c.close(input);
        const float before = world.Object("Walker").transform().position().z;
        world.Step(30);
        const float moved = world.Object("Walker").transform().position().z - before;
        // Comparing two booleans tests both directions: a releasing row must freeze the creature,
        // and the other rows must not. The next line asks the same of the distance, so a stopped
        // machine with a sliding body would fail too.
        EXPECT_EQ(machine.speed == 0.0f, c.freezes) << c.gate;
        EXPECT_EQ(moved < 0.01f, c.freezes) << c.gate;
        c.open(input);
        world.Step(2);
        EXPECT_EQ(machine.speed, 1.0f) << c.gate << ": opening its own gate lets the creatures go";
    }
    // Each gate has one owner that closes and opens it; closing one while another is closed and
    // opening them in any order leaves nobody frozen.
    input.ReleaseControl();
    // The second gate closes while the first is closed, and the first opens while the second is
    // still closed. The machine must run again at that point, before SetCanControl(true).
    input.SetCanControl(false);
    input.GainControl();
    world.Step(2);
    EXPECT_EQ(machine.speed, 1.0f);
    input.SetCanControl(true);
}

}  // namespace
}  // namespace hw
