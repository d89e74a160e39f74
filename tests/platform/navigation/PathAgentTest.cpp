/*
 * Loads small JSON scenes into a TestWorld and checks how path agents and navigation meshes behave
 * in them. Most agent tests join Scene with one or more Agent fragments, look the components up by
 * object name, give a destination, step the world and compare flat distances from Flat. The mesh
 * tests bring their own scenes or a fixture, and look at the log and the build count as well as at
 * the agents. Each scene must have loaded before a component is looked up, so the tests assert
 * loaded() first.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/NavigationMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/PathAgent.h"

namespace hw {
namespace {

/// A 30 × 30 m floor with a wall across the middle (open at both ends 3 m wide), a raised island
/// 3 m up that no ramp reaches, and agents on the near side of the wall.
std::string Scene(const std::string& agents) {
    // The floor's top is at y = 0 (-0.5 plus half of 1) and reaches 15 m each way. The wall covers
    // x from -12 to 12 and z from -0.5 to 0.5, which leaves the two 3 m gaps. `agents` is pasted
    // straight after the crate, so it must be empty or begin with a comma.
    return R"({"format": 1, "objects": [
    {"name": "Nav", "components": [{"type": "NavigationMesh"}]},
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
    {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [24, 2, 1]}]},
    {"name": "Island", "position": [10, 1.5, 10], "components": [{"type": "BoxCollider", "size": [4, 3, 4]}]},
    {"name": "Crate", "position": [-8, 0.5, -8], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]})" +
           agents + "]}";
}

// Builds one object with its leading comma, so several results can be joined with + and handed to
// Scene. `fields` lands right after the speed inside the PathAgent component and must bring its
// own leading comma too, as in `, "stoppingDistance": 2`.
std::string Agent(const std::string& name, Vec3 at, const std::string& fields = "") {
    return R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," +
           std::to_string(at.y) + "," + std::to_string(at.z) +
           R"(], "components": [{"type": "PathAgent", "speed": 4)" + fields + "}]}";
}

// Joins the log entries one per line, so a failed expectation can print what was really logged.
std::string LogText(TestWorld& world) {
    std::string text;
    for (const LogEntry& e : world.log().entries()) text += e.text + "\n";
    return text;
}

// Distance on the ground plane only, so a height offset between an agent and its target does not
// count.
float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// The straight line from z = -5 to z = 5 crosses the wall, so the shortest way leads round one end
// at |x| = 12: about 13 m out and 13 m back. At speed 4 that takes some 6.5 s.
TEST(PathAgentTest, ReachesADestinationBehindAWallByWalkingRoundIt) {
    TestWorld world(Scene(Agent("Walker", Vec3(0, 0, -5))));
    ASSERT_TRUE(world.loaded());
    PathAgent& agent = world.Find<PathAgent>("Walker");
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination(Vec3(0, 0, 5)));
    EXPECT_EQ(agent.pathStatus(), PathStatus::PathComplete);
    float closestToWall = 100.0f;
    float farthestSideways = 0.0f;
    // The step count is only a timeout, 12 s at 60 steps per second; the loop normally ends once
    // the agent is within 0.3 m. If it runs out, the distance check after the loop fails.
    for (int i = 0; i < 60 * 12 && Flat(agent.transform().position(), Vec3(0, 0, 5)) > 0.3f; ++i) {
        world.Step(1);
        const Vec3 p = agent.transform().position();
        // Only positions alongside the wall count. Past its end the agent has to cross z = 0,
        // which would bring the minimum down to about 0 on a correct path as well. The wall's half
        // thickness is 0.5, hence the limit checked below.
        if (std::abs(p.x) < 12.0f) closestToWall = std::min(closestToWall, std::abs(p.z));
        farthestSideways = std::max(farthestSideways, std::abs(p.x));
    }
    EXPECT_LT(Flat(agent.transform().position(), Vec3(0, 0, 5)), 0.3f);
    EXPECT_GT(farthestSideways, 12.0f) << "went round the end of the wall";
    EXPECT_GT(closestToWall, 0.5f) << "never walked through the wall";
}

// SetDestination returns true for a partial path as well, so a caller has to read pathStatus to
// learn whether the goal can be reached. It returns false only for the agent that is off the mesh,
// here one at x = 60 while the floor ends at 15.
TEST(PathAgentTest, ReportsPartialForAnUnreachableDestinationAndInvalidOffTheMesh) {
    TestWorld world(Scene(Agent("Walker", Vec3(0, 0, -5)) + Agent("Lost", Vec3(60, 0, 60))));
    ASSERT_TRUE(world.loaded());
    PathAgent& walker = world.Find<PathAgent>("Walker");
    struct Case {
        const char* what;
        Vec3 destination;
        PathStatus expected;
    };
    // The reachable case comes last on purpose of order: the same walker has just held three
    // partial paths, so a status left over from an earlier call would show up there.
    const Case cases[] = {
        {"on the island no ramp reaches", Vec3(10, 3, 10), PathStatus::PathPartial},
        {"far above the floor", Vec3(-5, 8, -5), PathStatus::PathPartial},
        {"beyond the floor's edge", Vec3(25, 0, 0), PathStatus::PathPartial},
        {"on the floor", Vec3(-5, 0, -5), PathStatus::PathComplete},
    };
    // No step is taken between the two checks, so the status has to be known as soon as
    // SetDestination returns, and each path starts from the same place.
    for (const Case& c : cases) {
        EXPECT_TRUE(walker.SetDestination(c.destination)) << c.what;
        EXPECT_EQ(walker.pathStatus(), c.expected) << c.what;
    }
    PathAgent& lost = world.Find<PathAgent>("Lost");
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_FALSE(lost.SetDestination(Vec3(0, 0, -5)));
    EXPECT_EQ(lost.pathStatus(), PathStatus::PathInvalid);
    EXPECT_TRUE(world.log().ContainsSubstring("not on a navigation mesh"));
}

// First A alone walks 4 m towards z = -10 and halts about 2 m short, near z = -8, while B has no
// destination. Then both are sent to one point between them.
TEST(PathAgentTest, StopsWithinTheStoppingDistanceAndTheCrowdKeepsAgentsApart) {
    TestWorld world(Scene(Agent("A", Vec3(-3, 0, -6), R"(, "stoppingDistance": 2)") +
                          Agent("B", Vec3(3, 0, -6), R"(, "stoppingDistance": 0.1)")));
    ASSERT_TRUE(world.loaded());
    PathAgent& a = world.Find<PathAgent>("A");
    PathAgent& b = world.Find<PathAgent>("B");
    a.SetDestination(Vec3(-3, 0, -10));
    world.Step(60 * 4);
    EXPECT_NEAR(Flat(a.transform().position(), Vec3(-3, 0, -10)), 2.0f, 0.5f);
    // Two agents sent to the same point end up side by side, not inside each other.
    a.stoppingDistance = 0.1f;
    // The stopping distance is cut to 0.1 before this call. Left at 2, A could halt 2 m out and
    // the 0.8 check would pass without the agents ever having to keep apart.
    a.SetDestination(Vec3(0, 0, -10));
    b.SetDestination(Vec3(0, 0, -10));
    world.Step(60 * 5);
    EXPECT_GT(Flat(a.transform().position(), b.transform().position()), 0.8f);
}

// With updatePosition off the simulated agent walks away and leaves its object behind. Half a
// second at speed 4 gives at most 2 m, so the 1 m limit leaves room for speeding up.
TEST(PathAgentTest, NextPositionMovesWithoutTheTransformWhenUpdatePositionIsOff) {
    TestWorld world(Scene(Agent("Ghost", Vec3(0, 0, -5), R"(, "updatePosition": false)")));
    ASSERT_TRUE(world.loaded());
    PathAgent& agent = world.Find<PathAgent>("Ghost");
    agent.SetDestination(Vec3(-8, 0, -5));
    world.Step(30);
    EXPECT_GT(Flat(agent.nextPosition(), Vec3(0, 0, -5)), 1.0f);
    EXPECT_LT(Flat(agent.transform().position(), Vec3(0, 0, -5)), 0.01f);
    // Warp puts the simulation where the body is.
    EXPECT_TRUE(agent.Warp(Vec3(5, 0, -5)));
    EXPECT_LT(Flat(agent.nextPosition(), Vec3(5, 0, -5)), 0.1f);
    // A failed Warp is not without effect: x = 80 lies far beyond the floor, and the agent, which
    // was on the mesh until now, is off it afterwards.
    EXPECT_FALSE(agent.Warp(Vec3(80, 0, 0)));
    EXPECT_FALSE(agent.isOnNavMesh());
}

// The object is moved while its agent is disabled, so on enabling, the agent must take its place
// from the transform and not from where it last stood, at (0, 0, -5).
TEST(PathAgentTest, ADisabledAgentIgnoresPathCallsAndRejoinsWhereItsObjectIs) {
    TestWorld world(Scene(Agent("Walker", Vec3(0, 0, -5))));
    ASSERT_TRUE(world.loaded());
    PathAgent& agent = world.Find<PathAgent>("Walker");
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.SetDestination(Vec3(-5, 0, -5)));
    EXPECT_TRUE(world.log().ContainsSubstring("the agent is disabled"));
    agent.transform().SetPosition(Vec3(-6, 0, -8));
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(Flat(agent.nextPosition(), Vec3(-6, 0, -8)), 0.1f);
}

TEST(NavigationMeshTest, SkipsMovingBodiesAndASecondLoadOfTheSameFileTakesTheCachedMesh) {
    TestWorld world("fixtures/creatures/nav_cache.json");
    ASSERT_TRUE(world.loaded());
    auto& nav = world.Find<NavigationMesh>("Nav");
    ASSERT_TRUE(nav.data());
    // The count belongs to the class, not to this component, so only its change matters. It is
    // read after the first load, and the check holds whether or not that load had to build the
    // mesh.
    const int builds = NavigationMesh::buildCount();
    // The crate on a rigid body leaves no hole: an agent's path runs straight through its place.
    PathAgent& agent = world.Find<PathAgent>("Walker");
    EXPECT_TRUE(agent.SetDestination(Vec3(4, 0, 0)));
    EXPECT_EQ(agent.pathStatus(), PathStatus::PathComplete);
    // The second load replaces the scene, so the checks below look the components up again and do
    // not use `nav` and `agent` from the first one.
    ASSERT_TRUE(world.Load("fixtures/creatures/nav_cache.json"));
    EXPECT_EQ(NavigationMesh::buildCount(), builds);
    EXPECT_FALSE(world.Find<NavigationMesh>("Nav").built());
    EXPECT_TRUE(world.Find<PathAgent>("Walker").isOnNavMesh());
}

// Missing ground does not fail the load: the scene comes up, the reason is logged with the
// object's name, and the agent simply stays off the mesh.
TEST(NavigationMeshTest, ASceneWithNothingToWalkOnSaysSoAndItsAgentsStayOff) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Nav", "components": [{"type": "NavigationMesh"}]},
        {"name": "Walker", "components": [{"type": "PathAgent"}]}]})");
    ASSERT_TRUE(world.loaded());
    EXPECT_TRUE(
        world.log().ContainsSubstring("NavigationMesh on Nav: no mesh: no solid collider to walk on"));
    EXPECT_FALSE(world.Find<PathAgent>("Walker").isOnNavMesh());
}

// Geometry that Recast cannot take is refused with a line, never handed to it: it would crash on a
// grid of no cells and exhaust memory on one of billions.
TEST(NavigationMeshTest, GroundRecastCannotTakeIsRefusedWithALine) {
    struct Case {
        const char* name;
        std::string floor;  // the floor's object fields
        const char* problem;
    };
    // Each scale multiplies a 30 m box. Zero across leaves no width; 100000 gives 3,000,000 m,
    // which is 15,000,000 cells of 0.2 m; and 1e38 fits a float by itself, but 30 times that,
    // 3e39, is past the largest float of about 3.4e38.
    const Case cases[] = {
        {"a floor scaled to zero across", R"("scale": [0, 1, 1])", "the colliders cover no ground"},
        {"a floor kilometres wide", R"("scale": [100000, 1, 100000])", "the colliders span 15000000 x 15000000 cells of 0.2 m"},
        {"a floor beyond the float range", R"("scale": [1e38, 1, 1e38])", "a collider lies beyond the float range"},
    };
    for (const Case& c : cases) {
        TestWorld world(R"({"format": 1, "objects": [
            {"name": "Nav", "components": [{"type": "NavigationMesh"}]},
            {"name": "Floor", )" + c.floor + R"(, "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
            {"name": "Walker", "components": [{"type": "PathAgent"}]}]})");
        ASSERT_TRUE(world.loaded()) << c.name;
        EXPECT_TRUE(world.log().ContainsSubstring(std::string("NavigationMesh on Nav: no mesh: ") + c.problem))
            << c.name << "\n" << LogText(world);
        EXPECT_FALSE(world.Find<PathAgent>("Walker").isOnNavMesh()) << c.name;
    }
}

TEST(PathAgentTest, StandsStillWhileItsStateMachineIsFrozen) {
    TestWorld world(Scene(R"(, {"name": "Walker", "position": [0, 0, -5], "components": [
        {"type": "StateMachine", "controller": "animators/hero.json"}, {"type": "PathAgent", "speed": 4}]})"));
    ASSERT_TRUE(world.loaded());
    PathAgent& agent = world.Find<PathAgent>("Walker");
    world.Find<StateMachine>("Walker").speed = 0.0f;
    // The destination is given while the machine's speed is 0 and is not given again, so the agent
    // has to keep it and set off once the speed is back at 1.
    agent.SetDestination(Vec3(-8, 0, -5));
    world.Step(30);
    EXPECT_LT(Flat(agent.transform().position(), Vec3(0, 0, -5)), 0.01f);
    world.Find<StateMachine>("Walker").speed = 1.0f;
    world.Step(30);
    EXPECT_GT(Flat(agent.transform().position(), Vec3(0, 0, -5)), 1.0f);
}

}  // namespace
}  // namespace hw
