#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace hw {
namespace {

TEST(RigidBody, BallDroppedOnBoxComesToRestOnTop) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Box", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Ball", "position": [0.3, 3, -0.2], "components": [
            {"type": "SphereCollider", "radius": 0.5}, {"type": "RigidBody", "mass": 2}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Step(180);
    const Vec3 p = world.Object("Ball").transform().position();
    EXPECT_NEAR(p.y, 1.0f, 0.02f) << "resting on the box top (0.5) plus the radius";
    EXPECT_NEAR(p.x, 0.3f, 0.01f);
    EXPECT_NEAR(Magnitude(world.Find<RigidBody>("Ball").velocity), 0.0f, 0.05f);
}

}  // namespace
}  // namespace hw
