/*
 * Exercises a damage receiver in small worlds built from JSON: hit points, the invulnerability
 * window, the hit arc, hooks and messages. Blows go straight into ApplyDamage, and the effects are
 * read back from the receiver, from a HookCounter bound to its hooks and from two MessageLogs in
 * its receiver list. The order of calls matters: the component types are registered before a world
 * loads, and one frame must pass before the first blow, because the receiver resets itself then.
 * Assertions placed before a Step check what happens inside the call, those after it what waits
 * for the frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "KitTestComponents.h"
#include "TestWorld.h"
#include "platform/kit/DamageReceiver.h"

namespace hw {
namespace {

using test::HookCounter;
using test::MessageLog;

/// A receiver at the origin facing +z; `receiverFields` adds fields to its DamageReceiver.
std::string Scene(const std::string& receiverFields = "") {
    // Extra fields land between two existing members, so the caller's text has to end with its own
    // comma. The hooks are bound by operation name, which must match the names HookCounter
    // registers. Both logs point at the same counter, which lets an entry record how many deaths
    // had been counted when it was written.
    return R"({"format": 1, "objects": [
    {"id": "counter", "name": "Counter", "components": [{"type": "HookCounter"}]},
    {"id": "first", "name": "First", "components": [{"type": "MessageLog", "counter": {"object": "counter"}}]},
    {"id": "second", "name": "Second", "components": [{"type": "MessageLog", "counter": {"object": "counter"}}]},
    {"id": "target", "name": "Target", "components": [{"type": "DamageReceiver",
        "maxHitPoints": 3, "invulnerabilityTime": 0.5,)" +
           receiverFields + R"(
        "onDeath": [{"target": {"object": "counter", "component": "HookCounter"}, "operation": "Death"}],
        "onReceiveDamage": [{"target": {"object": "counter", "component": "HookCounter"}, "operation": "Damage"}],
        "onHitWhileInvulnerable": [{"target": {"object": "counter", "component": "HookCounter"},
                                    "operation": "WhileInvulnerable"}],
        "onBecomeVulnerable": [{"target": {"object": "counter", "component": "HookCounter"},
                                "operation": "Vulnerable"}],
        "onResetDamage": [{"target": {"object": "counter", "component": "HookCounter"}, "operation": "Reset"}],
        "messageReceivers": [{"object": "first"}, {"object": "second"}]}]}]})";
}

// The default source lies 5 units along +z, straight ahead of the receiver, so tests that are not
// about direction get a blow from the front.
DamageMessage Blow(int amount, Vec3 source = Vec3(0.0f, 0.0f, 5.0f)) {
    DamageMessage m;
    m.amount = amount;
    m.damageSource = source;
    return m;
}

// SetUp runs before every test and therefore before its TestWorld is built; the scenes name
// HookCounter and MessageLog, which the loader can create only once they are registered.
class DamageReceiverTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterKitTestTypes(); }
};

// Follows one invulnerability window from start to end. The flag set before the first frame is
// cleared by the reset in that frame, so the first blow counts and takes 3 hit points to 2.
TEST_F(DamageReceiverTest, ResetsBeforeTheFirstFrameAndAHitProtectsForTheInvulnerabilityTime) {
    TestWorld world(Scene());
    ASSERT_TRUE(world.loaded());
    DamageReceiver& receiver = world.Find<DamageReceiver>("Target");
    HookCounter& counter = world.Find<HookCounter>("Counter");
    receiver.invulnerable = true;  // as the hero's controller does when it is activated
    world.Step(1);
    EXPECT_EQ(receiver.currentHitPoints, 3);
    EXPECT_FALSE(receiver.invulnerable);
    EXPECT_EQ(counter.resets, 1);

    // No frame runs between these two blows, so the damage hook, the invulnerable hook and the
    // message are all shown to happen inside ApplyDamage. The refused blow reaches only its own
    // hook: the log keeps a single entry.
    receiver.ApplyDamage(Blow(1));
    receiver.ApplyDamage(Blow(1));  // inside the window: costs nothing
    EXPECT_EQ(receiver.currentHitPoints, 2);
    EXPECT_EQ(counter.damages, 1);
    EXPECT_EQ(counter.whileInvulnerable, 1);
    EXPECT_EQ(world.Find<MessageLog>("First").entries.size(), 1u);

    // At 60 frames a second, 29 frames are about 0.483 s, still inside the 0.5 s window; two more
    // make 31 frames, about 0.517 s. When the window closes the timer goes back to 0, ready for
    // the next hit.
    world.Step(29);
    EXPECT_TRUE(receiver.invulnerable);
    world.Step(2);  // past 0.5 s
    EXPECT_FALSE(receiver.invulnerable);
    EXPECT_EQ(receiver.timeSinceLastHit, 0.0f);
    EXPECT_EQ(counter.vulnerable, 1);
    receiver.ApplyDamage(Blow(1));
    EXPECT_EQ(receiver.currentHitPoints, 1);
}

TEST_F(DamageReceiverTest, ABlowEveryFrameCostsOneHitPointPerInvulnerabilityPeriod) {
    TestWorld world(Scene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    DamageReceiver& receiver = world.Find<DamageReceiver>("Target");
    for (int frame = 0; frame < 50; ++frame) {  // a period is 0.5 s and a frame: 31 frames
        receiver.ApplyDamage(Blow(1));
        world.Step(1);
    }
    // Blows land in frames 0 and 31, taking 3 hit points to 1. The other 48 of the 50 are refused:
    // 30 in frames 1 to 30 and 18 in frames 32 to 49.
    EXPECT_EQ(receiver.currentHitPoints, 1);
    EXPECT_EQ(world.Find<HookCounter>("Counter").whileInvulnerable, 48);
}

// hitAngle is the full width of the arc, so 90 accepts up to 45 degrees to either side of its
// middle, and hitForwardRotation turns that middle about the vertical axis: 0 is +z, 90 is +x, 180
// is -z. The sources at 0.768 and 0.803 radians lie at about 44 and 46 degrees, one on either side
// of the limit.
TEST_F(DamageReceiverTest, AcceptsOnlyBlowsFromInsideTheHitArc) {
    struct Case {
        const char* name;
        float hitAngle;
        float hitForwardRotation;
        Vec3 source;
        bool accepted;
    };
    const Case cases[] = {
        {"defaults accept a blow from behind", 360.0f, 360.0f, {0.0f, 0.0f, -5.0f}, true},
        {"straight ahead", 90.0f, 0.0f, {0.0f, 0.0f, 5.0f}, true},
        {"44 degrees off, inside half the arc",
         90.0f,
         0.0f,
         {std::sin(0.768f), 0.0f, std::cos(0.768f)},
         true},
        {"46 degrees off, outside", 90.0f, 0.0f, {std::sin(0.803f), 0.0f, std::cos(0.803f)}, false},
        {"from behind", 90.0f, 0.0f, {0.0f, 0.0f, -5.0f}, false},
        {"height above the receiver is ignored", 90.0f, 0.0f, {0.0f, 50.0f, 1.0f}, true},
        {"arc turned to the back", 90.0f, 180.0f, {0.0f, 0.0f, -5.0f}, true},
        {"arc turned to the right", 90.0f, 90.0f, {5.0f, 0.0f, 0.0f}, true},
        {"arc turned to the right, blow from the left", 90.0f, 90.0f, {-5.0f, 0.0f, 0.0f}, false},
    };
    // A fresh world per case starts again with 3 hit points and no open window; otherwise an
    // accepted blow would make the next case refuse its own for the wrong reason.
    for (const Case& c : cases) {
        TestWorld world(Scene(R"("hitAngle": )" + std::to_string(c.hitAngle) + R"(, "hitForwardRotation": )" +
                              std::to_string(c.hitForwardRotation) + ","));
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Step(1);
        DamageReceiver& receiver = world.Find<DamageReceiver>("Target");
        receiver.ApplyDamage(Blow(1, c.source));
        // A blow from outside the arc leaves no trace: no hit point lost, no window opened and no
        // message sent.
        EXPECT_EQ(receiver.currentHitPoints, c.accepted ? 2 : 3) << c.name;
        EXPECT_EQ(receiver.invulnerable, c.accepted) << c.name;
        EXPECT_EQ(world.Find<MessageLog>("First").entries.size(), c.accepted ? 1u : 0u) << c.name;
    }
}

TEST_F(DamageReceiverTest, AFatalHitTellsReceiversAtOnceAndRunsTheDeathHookAfterTheFrameUpdates) {
    TestWorld world(Scene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    DamageReceiver& receiver = world.Find<DamageReceiver>("Target");
    HookCounter& counter = world.Find<HookCounter>("Counter");
    receiver.ApplyDamage(Blow(5));
    // Hit points are not clamped at zero: 3 - 5 = -2. The damage hook stays silent for a fatal
    // blow, and the death hook has to wait for the next frame.
    EXPECT_EQ(receiver.currentHitPoints, -2);
    EXPECT_EQ(counter.deaths, 0);
    EXPECT_EQ(counter.damages, 0);
    for (const char* name : {"First", "Second"}) {
        const auto& entries = world.Find<MessageLog>(name).entries;
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_EQ(entries[0].type, MessageType::Dead) << name;
        EXPECT_EQ(entries[0].amount, 5) << name;
        EXPECT_EQ(entries[0].deathsSeen, 0) << name;  // the hook had not run when they were told
    }
    world.Step(1);
    EXPECT_EQ(counter.deaths, 1);

    // Dead: later blows change nothing, not even the invulnerable hook, also after the window.
    world.Step(40);
    receiver.ApplyDamage(Blow(1));
    world.Step(1);
    EXPECT_EQ(receiver.currentHitPoints, -2);
    EXPECT_EQ(counter.whileInvulnerable, 0);
    EXPECT_EQ(counter.deaths, 1);
    EXPECT_EQ(world.Find<MessageLog>("First").entries.size(), 1u);

    receiver.ResetDamage();
    EXPECT_EQ(receiver.currentHitPoints, 3);
    // One reset came from the first frame and one from this call, which also brings a dead
    // receiver back to full hit points.
    EXPECT_EQ(counter.resets, 2);
}

TEST_F(DamageReceiverTest, AddingHealthIsNotClampedToTheMaximum) {
    TestWorld world(Scene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    DamageReceiver& receiver = world.Find<DamageReceiver>("Target");
    // 3 + 4 = 7, although maxHitPoints is 3.
    receiver.AddHealth(4);
    EXPECT_EQ(receiver.currentHitPoints, 7);
}

TEST_F(DamageReceiverTest, AReceiverLeavingWhileToldDoesNotCostTheNextOneItsMessage) {
    TestWorld world(Scene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    DamageReceiver& receiver = world.Find<DamageReceiver>("Target");
    // First removes itself from messageReceivers from inside its own callback, while the receiver
    // is still telling the list. Second moves up to index 0 and must still get this blow's
    // message, exactly once.
    world.Find<MessageLog>("First").leaveWhenTold = true;
    receiver.ApplyDamage(Blow(1));
    EXPECT_EQ(world.Find<MessageLog>("First").entries.size(), 1u);
    EXPECT_EQ(world.Find<MessageLog>("Second").entries.size(), 1u);
    ASSERT_EQ(receiver.messageReceivers.size(), 1u);
    EXPECT_EQ(receiver.messageReceivers[0].get(), &world.Find<MessageLog>("Second"));

    // Adding twice tells once; a component that cannot listen is refused with a line.
    receiver.AddMessageReceiver(world.Find<MessageLog>("Second"));
    EXPECT_EQ(receiver.messageReceivers.size(), 1u);
    receiver.AddMessageReceiver(world.Find<HookCounter>("Counter"));
    EXPECT_EQ(receiver.messageReceivers.size(), 1u);
    EXPECT_TRUE(world.log().Contains(
        "DamageReceiver on Target: Counter cannot receive damage messages; it is not added"));
}

}  // namespace
}  // namespace hw
