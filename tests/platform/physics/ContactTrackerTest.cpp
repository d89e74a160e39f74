/*
 * Checks which trigger and collision events reach objects, in which order and how often.
 * ContactRecorder components in the scenes write each event as text, such as "zone enter Mover",
 * to one list shared by the whole class, and the tests compare that list after a known number of
 * steps. Register is called before each world is loaded, since the scenes name that component type
 * and each run counts on an empty list. Enters are found during a step, while an exit can also
 * come at once when a collider leaves the world. The comparisons are exact, so a repeated, missing
 * or reordered event fails them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/engine/Layers.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace hw::test {
namespace {

using Events = std::vector<std::string>;

// A trigger cube "Zone" at the origin and a sphere "Mover" on a kinematic body, both recording.
std::string ZoneAndMover(Vec3 moverAt, const std::string& zoneExtra = "",
                         const std::string& moverExtra = "") {
    // The zone reaches 1 from the origin, and the mover's radius is 0.5, so along x they touch at
    // a distance of 1.5. `zoneExtra` adds fields to the zone's recorder but `moverExtra` adds them
    // to the mover's RigidBody; both need a leading comma.
    return R"({"format": 1, "objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
            {"type": "ContactRecorder", "label": "zone")" +
           zoneExtra + R"(}]},
        {"name": "Mover", "position": [)" +
           std::to_string(moverAt.x) + "," + std::to_string(moverAt.y) + "," + std::to_string(moverAt.z) +
           R"(], "components": [{"type": "SphereCollider", "radius": 0.5},
            {"type": "RigidBody", "isKinematic": true)" +
           moverExtra + R"(}, {"type": "ContactRecorder", "label": "mover"}]}]})";
}

// The trigger's side is told first and the mover's second, and the tests that compare with this
// list depend on that order.
const Events kEntered = {"zone enter Mover", "mover enter Zone"};

TEST(Contacts, KinematicBodyMovedThroughATriggerEntersAndExitsOnce) {
    ContactRecorder::Register();
    TestWorld world(ZoneAndMover(Vec3(-4.0f, 0.0f, 0.0f)));
    auto& body = world.Find<RigidBody>("Mover");
    // The mover touches the zone near i = 25 (x = -1.5) and leaves it near i = 55 (x = 1.5). It
    // stays inside for about 30 steps, so an enter repeated on each step would be seen.
    for (int i = 1; i <= 80; ++i) {
        body.MovePosition(Vec3(-4.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f));  // through to x = 4
        Steps(world, 1);
        if (i == 20) {
            EXPECT_TRUE(ContactRecorder::Events().empty()) << "still 0.5 short of the zone";
        }
        if (i == 40) {
            EXPECT_EQ(ContactRecorder::Events(), kEntered) << "inside: one enter per side";
        }
    }
    const Events expected = {"zone enter Mover", "mover enter Zone", "zone exit Mover", "mover exit Zone"};
    EXPECT_EQ(ContactRecorder::Events(), expected);
}

// The exits are checked straight after the change, with no step between. Only destroying an object
// is put off, so that case first checks that nothing has happened and then runs one step.
TEST(Contacts, LeavingTheWorldEndsOverlapsAtOnce) {
    struct Case {
        const char* name;
        void (*leave)(TestWorld&);
        Events after;  // events that follow the two enters
        bool untilEndOfFrame;
    };
    // Disabling a collider leaves both recorders active, so both sides hear the exit. When the
    // mover's whole object is deactivated or destroyed, its own recorder goes with it and only the
    // zone is told.
    const Case cases[] = {
        {"disabling the body's collider",
         [](TestWorld& w) { w.Find<Collider>("Mover").SetEnabled(false); },
         {"zone exit Mover", "mover exit Zone"},
         false},
        {"deactivating the body's object",
         [](TestWorld& w) { w.Object("Mover").SetActive(false); },
         {"zone exit Mover"},
         false},
        {"disabling the trigger",
         [](TestWorld& w) { w.Find<Collider>("Zone").SetEnabled(false); },
         {"zone exit Mover", "mover exit Zone"},
         false},
        {"destroying the body's object",
         [](TestWorld& w) { Destroy(w.Object("Mover")); },
         {"zone exit Mover"},
         true},
    };
    for (const Case& c : cases) {
        ContactRecorder::Register();
        TestWorld world(ZoneAndMover(Vec3(0.5f, 0.0f, 0.0f)));
        Steps(world, 1);
        ASSERT_EQ(ContactRecorder::Events(), kEntered) << c.name;
        c.leave(world);
        if (c.untilEndOfFrame) {
            EXPECT_EQ(ContactRecorder::Events(), kEntered)
                << c.name << ": the object lives until the frame ends";
            Steps(world, 1);
        }
        Events expected = kEntered;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(ContactRecorder::Events(), expected) << c.name;
        // More steps must add nothing: a pair that was ended outside a step may not be ended a
        // second time when the next step finds it apart.
        Steps(world, 3);
        EXPECT_EQ(ContactRecorder::Events(), expected) << c.name << ": nothing more";
    }
}

TEST(Contacts, ComingBackInsideEntersAgainAtTheNextStep) {
    ContactRecorder::Register();
    TestWorld world(ZoneAndMover(Vec3(0.5f, 0.0f, 0.0f)));
    Steps(world, 1);
    // Leaving is reported at once but coming back is not, since overlaps are only looked for in a
    // step. Off and on between two steps therefore gives one exit now and a second enter later,
    // although the mover never changed its place.
    world.Object("Mover").SetActive(false);
    world.Object("Mover").SetActive(true);
    EXPECT_EQ(ContactRecorder::Count("zone enter Mover"), 1) << "not before a step";
    Steps(world, 1);
    EXPECT_EQ(ContactRecorder::Count("zone enter Mover"), 2);
    EXPECT_EQ(ContactRecorder::Count("zone exit Mover"), 1);
}

TEST(Contacts, ATriggerPairNeedsABodyOrACapsuleOnOneSide) {
    struct Case {
        const char* name;
        std::string scene;
        bool reports;
    };
    // "Box" (no body) is moved into the trigger by writing its transform.
    const std::string box = R"({"name": "Box", "position": [5, 0, 0], "components": [
        {"type": "BoxCollider"}, {"type": "ContactRecorder", "label": "box"}]})";
    // The two scenes differ only in the RigidBody on the zone. The box never has one, so it is the
    // zone's body that makes the second pair report.
    const Case cases[] = {
        {"a static trigger and a static box",
         R"({"format": 1, "objects": [
            {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                {"type": "ContactRecorder", "label": "zone"}]}, )" +
             box + "]}",
         false},
        {"a trigger riding on a kinematic body",
         R"({"format": 1, "objects": [
            {"name": "Zone", "components": [{"type": "RigidBody", "isKinematic": true},
                {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                {"type": "ContactRecorder", "label": "zone"}]}, )" +
             box + "]}",
         true},
    };
    for (const Case& c : cases) {
        ContactRecorder::Register();
        TestWorld world(c.scene);
        // This step is taken with the box at x = 5, clear of the zone, so the overlap begins only
        // with the move below.
        Steps(world, 1);
        world.Object("Box").transform().SetPosition(Vec3(0.5f, 0.0f, 0.0f));
        Steps(world, 1);
        const Events expected = c.reports ? Events{"zone enter Box", "box enter Zone"} : Events{};
        EXPECT_EQ(ContactRecorder::Events(), expected) << c.name;
    }
}

TEST(Contacts, TriggersReachTheBodysObjectAsWellAsTheColliders) {
    ContactRecorder::Register();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Carrier", "components": [{"type": "RigidBody", "isKinematic": true},
            {"type": "ContactRecorder", "label": "carrier"}],
         "children": [{"name": "Sensor", "position": [0, 0, 1], "components": [
            {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
            {"type": "ContactRecorder", "label": "sensor"}]}]},
        {"name": "Crate", "position": [0, 0, 1.5], "components": [{"type": "BoxCollider"},
            {"type": "ContactRecorder", "label": "crate"}]}]})");
    Steps(world, 1);
    // The sensor's collider belongs to the body on its parent, so its own object hears the event
    // first and the carrier second. The crate is told about the collider's object, Sensor, and not
    // about the one holding the body.
    Events expected = {"sensor enter Crate", "carrier enter Crate", "crate enter Sensor"};
    EXPECT_EQ(ContactRecorder::Events(), expected);
    EXPECT_EQ(world.Find<Collider>("Carrier/Sensor").attachedRigidBody(), &world.Find<RigidBody>("Carrier"));
    // Only the child's collider goes, yet the carrier must get its exit as well, or its enter
    // would be left without an end.
    world.Find<Collider>("Carrier/Sensor").SetEnabled(false);
    expected.insert(expected.end(), {"sensor exit Crate", "carrier exit Crate", "crate exit Sensor"});
    EXPECT_EQ(ContactRecorder::Events(), expected) << "the body's object hears the exit too";
}

TEST(Contacts, EachPartOfABodysShapeEntersOnItsOwn) {
    ContactRecorder::Register();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Zone", "position": [3, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
            {"type": "ContactRecorder", "label": "zone"}]},
        {"name": "Cart", "components": [{"type": "RigidBody", "isKinematic": true}],
         "children": [
            {"name": "Left", "position": [-1, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
            {"name": "Right", "position": [1, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]}]})");
    auto& cart = world.Find<RigidBody>("Cart");
    // The zone spans x from 2 to 4. Right sits 1 ahead of the cart with a half size of 0.25, so it
    // enters at cart x = 0.75, while Left is still at 0 when this loop ends.
    for (int i = 1; i <= 10; ++i) {
        cart.MovePosition(Vec3(0.1f * static_cast<float>(i), 0.0f, 0.0f));  // Right reaches x = 2
        Steps(world, 1);
    }
    EXPECT_EQ(ContactRecorder::Events(), Events{"zone enter Right"});
    // Left enters at cart x = 2.75 and Right leaves only at 3.25, so for a while both are inside.
    // Events counted per body would show one enter here and no exit in the end.
    for (int i = 11; i <= 40; ++i) {
        cart.MovePosition(Vec3(0.1f * static_cast<float>(i), 0.0f, 0.0f));  // Left inside, Right out
        Steps(world, 1);
    }
    const Events expected = {"zone enter Right", "zone enter Left", "zone exit Right"};
    EXPECT_EQ(ContactRecorder::Events(), expected);
}

TEST(Contacts, ACharacterCapsuleEntersTriggersItWalksInto) {
    ContactRecorder::Register();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Zone", "position": [0, 1, 3], "components": [
            {"type": "BoxCollider", "size": [4, 2, 1], "isTrigger": true}, {"type": "ContactRecorder", "label": "zone"}]},
        {"name": "Hero", "components": [{"type": "CharacterCapsule", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0]},
            {"type": "ContactRecorder", "label": "hero"}]}]})");
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    // The zone spans z from 2.5 to 3.5 and the hero walks 6 units, right through it. There is no
    // body in the scene and no floor either: Move alone moves the capsule, and level.
    for (int i = 0; i < 60; ++i) {
        capsule.Move(Vec3(0.0f, 0.0f, 0.1f));
        Steps(world, 1);
    }
    const Events expected = {"zone enter Hero", "hero enter Zone", "zone exit Hero", "hero exit Zone"};
    EXPECT_EQ(ContactRecorder::Events(), expected);
}

TEST(Contacts, HooksMayChangeTheWorldAndFailWithoutStoppingDelivery) {
    struct Case {
        const char* name;
        const char* zoneExtra;
        Events expected;
    };
    // When the zone's hook disables the mover's collider, the exits still wait until the mover has
    // had its enter, so each side sees enter before exit. A throwing hook costs the other side
    // nothing, and its enter is not sent again at the second step.
    const Case cases[] = {
        {"disabling the other collider inside the enter hook",
         R"(, "disableOtherOnEnter": true)",
         {"zone enter Mover", "mover enter Zone", "zone exit Mover", "mover exit Zone"}},
        {"a hook that throws", R"(, "throwOnEnter": true)", {"zone enter Mover", "mover enter Zone"}},
    };
    for (const Case& c : cases) {
        ContactRecorder::Register();
        TestWorld world(ZoneAndMover(Vec3(0.5f, 0.0f, 0.0f), c.zoneExtra));
        Steps(world, 2);
        EXPECT_EQ(ContactRecorder::Events(), c.expected) << c.name;
    }
}

// The log line names the hook, the object, the component type and the exception's text, which
// together point at the failing script.
TEST(Contacts, AThrowingHookIsLoggedWithItsObject) {
    ContactRecorder::Register();
    TestWorld world(ZoneAndMover(Vec3(0.5f, 0.0f, 0.0f), R"(, "throwOnEnter": true)"));
    Steps(world, 1);
    EXPECT_TRUE(world.log().Contains("OnTriggerEnter failed on Zone (ContactRecorder): boom"));
}

TEST(Contacts, NoneBetweenLayersThatDoNotCollideOrWhileDetectionIsOff) {
    struct Case {
        const char* name;
        const char* moverExtra;
        bool ignoreLayers;
    };
    const Case cases[] = {{"layers set not to collide", "", true},
                          {"collision detection off", R"(, "detectCollisions": false)", false}};
    for (const Case& c : cases) {
        ContactRecorder::Register();
        TestWorld world(ZoneAndMover(Vec3(0.5f, 0.0f, 0.0f), "", c.moverExtra));
        world.Object("Zone").SetLayer(Layers::NameToLayer("Checkpoint"));
        world.Object("Mover").SetLayer(Layers::NameToLayer("Player"));
        // SetCollide is a static call and not one on this world, so a pair left switched off could
        // carry over into later tests; it is turned back on further down.
        if (c.ignoreLayers)
            Layers::SetCollide(Layers::NameToLayer("Checkpoint"), Layers::NameToLayer("Player"), false);
        Steps(world, 3);
        EXPECT_TRUE(ContactRecorder::Events().empty()) << c.name;
        // Switching detection (or the layers) back on lets the overlap begin at the next step.
        if (c.ignoreLayers)
            Layers::SetCollide(Layers::NameToLayer("Checkpoint"), Layers::NameToLayer("Player"), true);
        world.Find<RigidBody>("Mover").detectCollisions = true;
        world.Object("Mover").SetLayer(0);
        // The mover has overlapped the zone since the scene was loaded, but the enter comes only
        // now, which shows that the steps before did not quietly record the pair as already
        // touching.
        Steps(world, 1);
        EXPECT_EQ(ContactRecorder::Events(), kEntered) << c.name;
    }
}

TEST(Contacts, NothingIsReportedWhileTimeStandsStill) {
    ContactRecorder::Register();
    TestWorld world(ZoneAndMover(Vec3(0.5f, 0.0f, 0.0f)));
    // The overlap is there from the start, so only the stopped time holds the enter back. The
    // scale is static as well and has to return to 1 before the step that is meant to report.
    Time::SetTimeScale(0.0f);
    Steps(world, 5);
    EXPECT_TRUE(ContactRecorder::Events().empty());
    Time::SetTimeScale(1.0f);
    Steps(world, 1);
    EXPECT_EQ(ContactRecorder::Events(), kEntered);
}

TEST(Contacts, ABallLandingOnABoxCollidesOnceWithPointAndNormal) {
    ContactRecorder::Register();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Box", "components": [{"type": "BoxCollider", "size": [4, 1, 4]},
            {"type": "ContactRecorder", "label": "box"}]},
        {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "SphereCollider", "radius": 0.5},
            {"type": "RigidBody"}, {"type": "ContactRecorder", "label": "ball"}]}]})");
    // The box's top is at y = 0.5 and the ball's lowest point starts at 1.5. It falls 1 unit and
    // then rests for most of the 120 steps, which is when a repeated hit would show.
    Steps(world, 120);
    const Events expected = {"box hit Ball", "ball hit Box"};
    EXPECT_EQ(ContactRecorder::Events(), expected) << "resting on the box does not collide again";
    const Collision& onBall = world.Find<ContactRecorder>("Ball").lastCollision;
    const Collision& onBox = world.Find<ContactRecorder>("Box").lastCollision;
    ASSERT_GE(onBall.contactCount, 1);
    // The normal points towards the side that receives the collision, so the two recorders see the
    // same contact with opposite signs.
    EXPECT_NEAR(onBall.normal().y, 1.0f, 1e-3f) << "from the box towards the ball";
    EXPECT_NEAR(onBox.normal().y, -1.0f, 1e-3f);
    EXPECT_NEAR(onBall.point().y, 0.5f, 0.02f);
    EXPECT_NEAR(onBall.point().x, 0.0f, 0.02f);
    // From each side `collider` and `rigidBody` describe the other party: the box is given the
    // ball's body, and the ball gets none, as the box has no RigidBody. `thisCollider` is the
    // receiver's own.
    EXPECT_TRUE(onBox.rigidBody == &world.Find<RigidBody>("Ball"));
    EXPECT_FALSE(onBall.rigidBody);
    EXPECT_TRUE(onBall.collider == &world.Find<Collider>("Box"));
    EXPECT_TRUE(onBall.thisCollider == &world.Find<Collider>("Ball"));
}

}  // namespace
}  // namespace hw::test
