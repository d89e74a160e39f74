/*
 * Drops a physics crate off a ledge and checks that its reset component puts it back in its
 * starting pose, with no motion left. The start pose is read before the first frame, then the body
 * is pushed through its velocities and the world stepped until the reset counter moves.
 */
#include "platform/kit/PushableReset.h"

#include <gtest/gtest.h>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

/// A crate turned 30 degrees on a small ledge; below, a checkpoint (a trigger of another kind) and
/// then a death volume.
const char* const kLedge = R"({"format": 1, "objects": [
    {"name": "Ledge", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
    {"name": "Crate", "tag": "Dragable", "position": [1.2, 0.5, 0], "rotation": [0, 30, 0], "components": [
        {"type": "BoxCollider"}, {"type": "RigidBody", "mass": 20}, {"type": "PushableReset"}]},
    {"name": "Checkpoint", "position": [4, -3, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [6, 1, 6]}, {"type": "Checkpoint"}]},
    {"name": "Below", "position": [0, -8, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [40, 4, 40]}, {"type": "DeathVolume"}]}]})";

TEST(PushableReset, ACrateThatFallsIntoADeathVolumeIsBackAtItsStartAtRest) {
    RegisterAllTypes();
    TestWorld world(kLedge);
    ASSERT_TRUE(world.loaded());
    SceneObject& crate = world.Object("Crate");
    PushableReset& reset = world.Find<PushableReset>("Crate");
    RigidBody& body = world.Find<RigidBody>("Crate");
    const Vec3 start = crate.transform().position();
    const Quat startRotation = crate.transform().rotation();
    EXPECT_EQ(reset.startPosition(), start) << "the pose the level gave it";
    world.Step(1);

    // Shoved off the ledge: it tumbles, falls through the checkpoint and into the death volume.
    body.velocity = Vec3(4.0f, 0.0f, 0.0f);
    // The turn about -z tips the crate's top towards +x, the way it is shoved. The ledge ends at x
    // = 2.
    body.angularVelocity = Vec3(0.0f, 0.0f, -3.0f);
    bool passedCheckpoint = false;
    // The limit of 240 frames, about 4 s, ends the loop if the crate never arrives. The passing is
    // remembered from earlier frames, because the reset lifts the crate back to y = 0.5. A reset
    // by the checkpoint, whose top is at y = -2.5, would come before the centre got below -3 and
    // leave passedCheckpoint false.
    for (int frame = 0; frame < 240 && reset.resets() == 0; ++frame) {
        world.Step(1);
        passedCheckpoint = passedCheckpoint || crate.transform().position().y < -3.0f;
    }
    ASSERT_EQ(reset.resets(), 1) << "never reached the death volume";
    EXPECT_TRUE(passedCheckpoint) << "the checkpoint on the way down did not put it back";
    EXPECT_EQ(crate.transform().position(), start);
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(Dot(crate.transform().rotation(), startRotation)), 1.0f, 1e-5f);
    EXPECT_EQ(body.velocity, Vec3(0.0f));
    EXPECT_EQ(body.angularVelocity, Vec3(0.0f));

    world.Step(60);
    EXPECT_EQ(reset.resets(), 1) << "left the volume by being moved out of it";
    EXPECT_NEAR(crate.transform().position().y, start.y, 0.02f) << "at rest on the ledge again";
    EXPECT_NEAR(crate.transform().position().x, start.x, 0.02f);
}

}  // namespace
}  // namespace hw
