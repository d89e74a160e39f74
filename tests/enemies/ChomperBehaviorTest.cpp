/*
 * Drives chompers against the hero in a small navigable scene and checks when they pursue, give
 * up, get knocked back, die and go idle. Scene and Chomper assemble the JSON, and the tests then
 * step the world and read the animation state machine, the brain's target and slot data, or
 * transforms. Some tests wait for a state with StepUntil; others take control away from the player
 * and call the brain directly, so that they decide when it looks for its target. Slots round the
 * hero exist only when the scene is built with a distributor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/ChomperSMBIdle.h"
#include "enemies/EnemyController.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/TargetDistributor.h"
#include "platform/navigation/PathAgent.h"
#include "player/MeleeWeapon.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

// GetBool takes either this hash or a plain name, as the check of "Attack" shows.
const int kInPursuit = StateMachine::Hash("InPursuit");

/// Ground 40 m square with a navigation mesh, the hero at the origin facing +z (a distributor of
/// `arcs` slots among its children when arcs > 0), a plateau 1 m high that no ramp reaches at
/// x 10, and the given chompers.
std::string Scene(int arcs, const std::string& chompers) {
    // The fragment starts with a comma because it is spliced into the still open hero object; the
    // brace after it closes the hero.
    const std::string distributor =
        arcs > 0 ? R"(, "children": [{"name": "Distributor", "components": [{"type": "TargetDistributor", "arcsCount": )" +
                       std::to_string(arcs) + "}]}]"
                 : "";
    return R"({"format": 1, "objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Plateau", "position": [10, 0.5, 0], "components": [{"type": "BoxCollider", "size": [5, 1, 5]}]},
      {"name": "Nav", "components": [{"type": "NavigationMesh"}]},
      {"template": "templates/hero.json", "position": [0, 0, 0])" +
           distributor + "}" + chompers + "]}";
}

// Starts with a comma so that several chompers can be joined and appended to the object list. The
// default yaw of 180 faces -z, towards the hero, for a chomper placed on +z. Overrides are raw
// JSON members of the form "Component.field": value.
std::string Chomper(const std::string& name, Vec3 at, float yaw = 180.0f, const std::string& overrides = "") {
    return R"(, {"template": "templates/Chomper.json", "name": ")" + name + R"(", "position": [)" + std::to_string(at.x) +
           ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + R"(], "rotation": [0, )" + std::to_string(yaw) +
           R"(, 0], "overrides": {)" + overrides + "}}";
}

bool InPursuit(TestWorld& world, const std::string& chomper) {
    return world.Find<StateMachine>(chomper).GetBool(kInPursuit);
}

// Tests the condition before each step and once more after the last, so it takes no step when the
// condition already holds and still notices one met by the final step.
bool StepUntil(TestWorld& world, int frames, const auto& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step(1);
    }
    return done();
}

TEST(ChomperPursuitTest, GivesUpWhenTheHeroRespawnsOrThePathFallsShort) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // world as its argument.
        void (*cause)(TestWorld&);
    };
    const Case cases[] = {
        {"the hero dies and respawns", [](TestWorld& w) { w.Find<PlayerController>("Main_Player").Die(DamageMessage{}); }},
        {"the path ends partway although the hero is within reach",
         [](TestWorld& w) {
             // The hero steps up close, but the agent's last path only reaches partway (a ledge the
             // mesh does not reach): the path test comes before the attack test.
             const Vec3 c = w.Object("Chomper").transform().position();
             w.Object("Main_Player").transform().SetPosition(c + Vec3(0, 0, -1.2f));
             // The plateau's top is at 0.5 + 0.5 = 1, so this point lies on it, out of reach of
             // the ground mesh.
             w.Find<PathAgent>("Chomper").SetDestination(Vec3(10, 1, 0));
         }},
    };
    for (const Case& c : cases) {
        TestWorld world(Scene(6, Chomper("Chomper", Vec3(0, 0, 8))));
        ASSERT_TRUE(world.loaded());
        // Waits until the pursuit state is fully entered. During a transition the cause could
        // strike before the pursuit logic is in charge, and the test would prove nothing.
        ASSERT_TRUE(StepUntil(world, 300, [&] {
            return world.Find<StateMachine>("Chomper").GetCurrentStateInfo(0).shortNameHash ==
                   StateMachine::Hash("ChomperPursuit") &&
                   !world.Find<StateMachine>("Chomper").IsInTransition(0);
        })) << c.what;
        world.Step(2);
        ASSERT_TRUE(InPursuit(world, "Chomper")) << c.what;
        c.cause(world);
        world.Step(1);
        EXPECT_FALSE(InPursuit(world, "Chomper")) << c.what;
        // In the second case the hero stands 1.2 m away, so testing for an attack before the path
        // would set this flag.
        EXPECT_FALSE(world.Find<StateMachine>("Chomper").GetBool("Attack")) << c.what;
    }
}

TEST(ChomperPursuitTest, AChomperOutOfReachStopsWhenEverySlotRoundTheHeroIsTaken) {
    // One slot for two chompers, which start about 7.2 m and 9.1 m from the hero.
    TestWorld world(Scene(1, Chomper("Near", Vec3(-1.5f, 0, 7)) + Chomper("Far", Vec3(1.5f, 0, 9))));
    ASSERT_TRUE(world.loaded());
    auto& distributor = world.Find<TargetDistributor>("Main_Player/Distributor");
    bool farGaveUp = false;
    for (int i = 0; i < 240 && !farGaveUp; ++i) {
        world.Step(1);
        // Either chomper may win the slot, so both roles are tried in every frame rather than
        // assuming that the closer one gets it.
        for (const char* name : {"Near", "Far"}) {
            const std::string other = std::string(name) == "Near" ? "Far" : "Near";
            auto& self = world.Find<ChomperBehavior>(name);
            auto& rival = world.Find<ChomperBehavior>(other);
            if (!rival.followerData() || rival.followerData()->assignedSlot != 0) continue;
            // Having no follower data and holding slot -1 both count as being without a slot.
            const bool slotless = !self.followerData() || self.followerData()->assignedSlot == -1;
            const Vec3 gap = self.transform().position() - world.Object("Main_Player").transform().position();
            // All three conditions must hold in the same frame: no slot, out of attack range and
            // already walking back. A slotless chomper within attack range is not counted.
            if (slotless && glm::length(gap) > self.attackDistance &&
                world.Find<StateMachine>(name).GetCurrentStateInfo(0).shortNameHash == StateMachine::Hash("ChomperReturn"))
                farGaveUp = true;
        }
    }
    EXPECT_EQ(distributor.arcsCount, 1);
    EXPECT_TRUE(farGaveUp) << "the chomper without a slot walked back";
}

TEST(ChomperBehaviorTest, AStaffHitTurnsTheChomperToTheHeroAndKnocksItStraightAway) {
    // The chomper stands 5 m from the hero and faces +x, so it has to turn to face the blow.
    TestWorld world(Scene(0, Chomper("Chomper", Vec3(3, 0, 4), 90.0f)));
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    auto& chomper = world.Object("Chomper");
    MeleeWeapon* staff = world.Object("Main_Player/Staff").GetComponent<MeleeWeapon>();
    ASSERT_NE(staff, nullptr);
    DamageMessage blow = staff->Message();
    // The blow is placed at the origin, where the hero stands, so the expected push runs along
    // (0.6, 0, 0.8).
    blow.damageSource = Vec3(0, 0, 0);
    const Vec3 start = chomper.transform().position();
    world.Find<DamageReceiver>("Chomper").ApplyDamage(blow);
    const Vec3 away = glm::normalize(Vec3(start.x, 0, start.z));
    // Checked before any step, so the turn and the switch to external force must happen inside
    // ApplyDamage. A dot product above 0.999 allows about 2.6 degrees.
    EXPECT_GT(glm::dot(chomper.transform().forward(), -away), 0.999f) << "faces the hero";
    EXPECT_TRUE(world.Find<EnemyController>("Chomper").underExternalForce());
    world.Step(4);
    Vec3 moved = chomper.transform().position() - start;
    EXPECT_GT(glm::length(Vec2(moved.x, moved.z)), 0.2f);
    // Height is dropped before normalising, so that rising or falling cannot tilt the compared
    // direction.
    moved.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(moved), away), 0.999f) << "straight away in the horizontal plane";
    EXPECT_EQ(world.Find<DamageReceiver>("Chomper").currentHitPoints, 2);
}

TEST(ChomperBehaviorTest, DeathWithoutADeathSoundAndBlowsFromNoDirection) {
    TestWorld world(Scene(0, Chomper("Quiet", Vec3(3, 0, 4), 90.0f, R"("ChomperBehavior.deathAudio": null)")));
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    auto& quiet = world.Find<ChomperBehavior>("Quiet");
    const Quat facing = quiet.transform().rotation();
    DamageMessage fromInside;
    // Source and chomper coincide, so the direction between them is the zero vector. Normalising
    // it would give NaN, which would spread to the rotation and, through the knockback, to the
    // position checked below.
    fromInside.damageSource = quiet.transform().position();  // a blow at distance 0
    quiet.ApplyDamage(fromInside);
    EXPECT_EQ(quiet.transform().rotation(), facing) << "no direction: the facing stays";
    world.Step(10);
    const Vec3 p = quiet.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    quiet.Death(fromInside);
    // The chomper is replaced during these two seconds, so the reference to it must not be used
    // afterwards; the check looks it up by name instead.
    world.Step(120);
    EXPECT_EQ(world.FindObject("Quiet"), nullptr) << "died quietly and was swapped for its ragdoll";
}

TEST(ChomperBehaviorTest, ARequestedPointOnTopOfTheHeroStaysFinite) {
    TestWorld world(Scene(6, Chomper("Chomper", Vec3(0, 0, 6))));
    ASSERT_TRUE(world.loaded());
    // The brain has follower data only once it is after the hero, and requiredPoint is read
    // through it below.
    ASSERT_TRUE(StepUntil(world, 200, [&] { return world.Find<ChomperBehavior>("Chomper").followerData() != nullptr; }));
    auto& brain = world.Find<ChomperBehavior>("Chomper");
    world.Object("Main_Player").transform().SetPosition(brain.transform().position());
    // With the hero on the same spot there is no direction to approach from, so the requested
    // point must fall back to the chomper's own position.
    brain.RequestTargetPosition();
    const Vec3 p = brain.followerData()->requiredPoint;
    EXPECT_EQ(p, brain.transform().position());
}

TEST(ChomperBehaviorTest, KeepsAnUnseenHeroInsideItsRadiusAndDropsOneBeyondItAfterTheGraceTime) {
    TestWorld world(Scene(0, Chomper("Chomper", Vec3(0, 0, 6), 180.0f, R"("ChomperBehavior.timeToStopPursuit": 1)")));
    ASSERT_TRUE(world.loaded());
    // Frozen machines run no behaviours: the brain is driven by hand.
    world.Find<PlayerInput>("Main_Player").ReleaseControl();
    world.Step(2);
    auto& brain = world.Find<ChomperBehavior>("Chomper");
    brain.FindTarget();
    ASSERT_NE(brain.target(), nullptr);
    Transform& hero = world.Object("Main_Player").transform();
    hero.SetPosition(Vec3(0, 0, 12));  // behind the chomper, 6 m away: out of sight, inside the radius
    // Three seconds, three times the grace time set above, so a timer that ran inside the radius
    // would have dropped the target.
    for (int i = 0; i < 180; ++i) {
        world.Step(1);
        brain.FindTarget();
    }
    EXPECT_NE(brain.target(), nullptr);
    hero.SetPosition(Vec3(0, 0, 0));  // seen again: the lost-sight timer starts afresh
    brain.FindTarget();
    EXPECT_EQ(brain.timerSinceLostTarget(), 0.0f);
    // The chomper is at z 6, so the hero is 17 - 6 = 11 m away.
    hero.SetPosition(Vec3(0, 0, 17));  // 11 m: beyond the radius
    int frames = 0;
    // The cap of 200 frames ends the loop if the target is never dropped, and the check after it
    // then fails.
    while (brain.target() && frames < 200) {
        world.Step(1);
        brain.FindTarget();
        ++frames;
    }
    EXPECT_EQ(brain.target(), nullptr);
    // One second of grace at 60 frames a second, with two frames of slack.
    EXPECT_NEAR(frames, 60, 2) << "dropped once the timer reached timeToStopPursuit";
}

TEST(ChomperBehaviorTest, AGruntWindowWithItsMaximumBelowItsMinimumIsTheMaximum) {
    TestWorld world(Scene(0, Chomper("Chomper", Vec3(0, 0, 30))));
    ASSERT_TRUE(world.loaded());
    auto* idle = world.Find<StateMachine>("Chomper").GetBehaviour<ChomperSMBIdle>();
    ASSERT_NE(idle, nullptr);
    idle->minimumIdleGruntTime = 3.0f;
    idle->maximumIdleGruntTime = 1.0f;
    world.Find<StateMachine>("Chomper").SetEnabled(false);
    world.Find<StateMachine>("Chomper").SetEnabled(true);  // the machine starts afresh: machine-enter again
    // Fetched and set again after the restart, so the limits are in place on whatever behaviour
    // the restarted machine holds.
    idle = world.Find<StateMachine>("Chomper").GetBehaviour<ChomperSMBIdle>();
    idle->minimumIdleGruntTime = 3.0f;
    idle->maximumIdleGruntTime = 1.0f;
    world.Step(2);
    EXPECT_EQ(idle->minimumIdleGruntTime, 1.0f);
    // Two steps take 2/60, about 0.033 s, off the countdown, within the tolerance of 0.05.
    EXPECT_NEAR(idle->remainingToNextGrunt, 1.0f, 0.05f);
}

TEST(ChomperBehaviorTest, TheBaseIsNearWithinATenthOfAMetreWhateverTheHeight) {
    TestWorld world(Scene(0, Chomper("Chomper", Vec3(0, 0, 30))));
    ASSERT_TRUE(world.loaded());
    world.Find<PlayerInput>("Main_Player").ReleaseControl();
    world.Step(1);
    Transform& chomper = world.Object("Chomper").transform();
    struct Case {
        Vec3 offset;
        bool near;
    };
    // The last offset is 3 m up but only about 0.07 m away horizontally, so it still counts as
    // near.
    const Case cases[] = {{Vec3(0.09f, 0, 0), true}, {Vec3(0.11f, 0, 0), false}, {Vec3(0.05f, 3, 0.05f), true}};
    for (const Case& c : cases) {
        // Each offset is added to the fixed base point, not to the previous position, so the cases
        // stay independent.
        chomper.SetPosition(Vec3(0, 0, 30) + c.offset);
        world.Step(1);
        EXPECT_EQ(world.Find<StateMachine>("Chomper").GetBool("NearBase"), c.near) << c.offset.x << " " << c.offset.y;
    }
}

}  // namespace
}  // namespace hw
