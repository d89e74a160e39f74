/*
 * Gives a droid's motor a movement and a facing direction, steps the physics and compares the
 * body's velocity and heading with what was asked. Without a state machine the droid is ready as
 * soon as its brain is active, so calling Activate() or leaving it out decides between driving and
 * braking. Walker() also chooses whether the body has gravity, which separates walking on the
 * floor from flying in three axes.
 */
#include <gtest/gtest.h>

#include "platform/droids/DroidTestKit.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/FreeMovementMotor.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

// A box-shaped droid resting on the floor (no state machine: ready while active), far from the hero.
std::string Walker(bool gravity = true) {
    // The 1 m box is centred at y = 0.5, so its underside just touches the floor's top at y = 0.
    return R"(, {"name": "Droid", "position": [0, 0.5, -10], "components": [
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "RigidBody", "mass": 2, "useGravity": )" +
           std::string(gravity ? "true" : "false") + R"(},
        {"type": "DroidBrain", "spotWhenSeen": false},
        {"type": "FreeMovementMotor"}]})";
}

class DroidMotorTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterDroidTestTypes(); }
};

TEST_F(DroidMotorTest, DrivesTheBodyAtWalkingSpeedAndTurnsItToFace) {
    TestWorld world(test::DroidScene(Walker()));
    ASSERT_TRUE(world.loaded());
    auto& motor = world.Find<FreeMovementMotor>("Droid");
    auto& body = world.Find<RigidBody>("Droid");
    world.Find<DroidBrain>("Droid").Activate();
    EXPECT_EQ(motor.body(), &body);
    EXPECT_EQ(motor.Brain(), world.Object("Droid").GetComponent<DroidBrain>());
    motor.movementDirection = Vec3(1.0f, 0.0f, 0.0f);
    motor.facingDirection = Vec3(1.0f, 0.0f, 0.0f);
    world.Step(90);
    EXPECT_NEAR(body.velocity.x, 5.0f, 0.2f) << "less the little that floor friction takes";
    EXPECT_NEAR(body.velocity.z, 0.0f, 0.05f);
    const Vec3 forward = body.transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 0.02f) << "turned from +z to face +x";
    EXPECT_NEAR(forward.y, 0.0f, 0.05f);
}

TEST_F(DroidMotorTest, ADriveLongerThanOneStillGoesAtWalkingSpeed) {
    TestWorld world(test::DroidScene(Walker()));
    auto& motor = world.Find<FreeMovementMotor>("Droid");
    world.Find<DroidBrain>("Droid").Activate();
    // A direction of length 3 counts as 1, giving the full 5 m/s and not 15.
    motor.movementDirection = Vec3(0.0f, 0.0f, -3.0f);
    world.Step(60);
    EXPECT_NEAR(world.Find<RigidBody>("Droid").velocity.z, -5.0f, 0.2f);
    motor.movementDirection = Vec3(0.0f, 0.0f, -0.6f);  // a partial drive: 0.6 of full speed
    world.Step(60);
    EXPECT_NEAR(world.Find<RigidBody>("Droid").velocity.z, -3.0f, 0.2f);
}

TEST_F(DroidMotorTest, ADroidThatIsNotReadyIsBrakedAndDoesNotTurn) {
    TestWorld world(test::DroidScene(Walker()));
    auto& motor = world.Find<FreeMovementMotor>("Droid");
    auto& body = world.Find<RigidBody>("Droid");
    // Activate() is left out on purpose. Both directions are set and the body is already moving at
    // 2 m/s, so a motor that ignored readiness would speed up and turn.
    motor.movementDirection = Vec3(1.0f, 0.0f, 0.0f);
    motor.facingDirection = Vec3(1.0f, 0.0f, 0.0f);
    body.velocity = Vec3(2.0f, 0.0f, 0.0f);
    world.Step(60);
    EXPECT_NEAR(body.velocity.x, 0.0f, 0.05f);
    EXPECT_NEAR(body.transform().forward().z, 1.0f, 1e-3f);
}

TEST_F(DroidMotorTest, ABodyWithoutGravityIsDrivenInAllThreeAxes) {
    TestWorld world(test::DroidScene(Walker(false)));
    auto& motor = world.Find<FreeMovementMotor>("Droid");
    auto& body = world.Find<RigidBody>("Droid");
    world.Find<DroidBrain>("Droid").Activate();
    // This direction has length 1, so the speed of 5 m/s splits into 5 * 0.6 = 3 upwards and 5 *
    // 0.8 = 4 forwards.
    motor.movementDirection = Vec3(0.0f, 0.6f, 0.8f);
    world.Step(60);
    EXPECT_NEAR(body.velocity.y, 3.0f, 0.05f);
    EXPECT_NEAR(body.velocity.z, 4.0f, 0.05f);
    motor.movementDirection = Vec3(0.0f);
    world.Step(30);
    EXPECT_NEAR(Magnitude(body.velocity), 0.0f, 0.05f) << "it hovers where it stopped";
}

TEST_F(DroidMotorTest, AWalkingBodyLeavesItsVerticalSpeedToGravity) {
    TestWorld world(test::DroidScene(Walker()));
    auto& motor = world.Find<FreeMovementMotor>("Droid");
    auto& body = world.Find<RigidBody>("Droid");
    world.Find<DroidBrain>("Droid").Activate();
    // Lifted 4.5 m clear of the floor, the body falls freely for the half second below without
    // landing. A motor that braked or drove the vertical axis would keep it from reaching 4 m/s
    // downwards.
    body.transform().SetPosition(Vec3(0.0f, 5.0f, -10.0f));
    motor.movementDirection = Vec3(0.0f, 1.0f, 0.0f);  // a walker cannot fly
    world.Step(30);
    EXPECT_LT(body.velocity.y, -4.0f);
}

}  // namespace
}  // namespace hw
