/*
 * Follows a blob that the staff has struck back, from the moment it becomes a Player_Projectile
 * until it hits the boss, loses it or is removed. ShotWorld prepares the preference and the
 * optional tutorial object before the first step, then hooks a message log onto the boss. Its
 * Return() produces the shot, and the tests step the world until hit() holds, then read hit
 * points, messages, tutorial calls and camera priority. A shot is destroyed some time after its
 * hit, so tests that outlast it watch a Ref and leave the plain reference alone.
 */
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "enemies/Player_Projectile.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/MessageReceiver.h"

namespace hw {
namespace {

using test::CountNamed;
using test::StepUntil;

/// Stands where the fight's tutorial sits and answers its closing call.
class TutorialProbe final : public Component {
public:
    int calls = 0;
    void delay_Event() { ++calls; }
    // Publishes the method under a name, so that a caller who knows only the text "delay_Event"
    // can reach it.
    static void Describe(TypeBuilder<TutorialProbe>& type) { type.Op("delay_Event", &TutorialProbe::delay_Event); }
};

/// Keeps the damage messages the boss accepts.
class BossLog final : public Component, public MessageReceiver {
public:
    // Holds copies, so the messages can be examined after the callback that delivered them has
    // returned.
    std::vector<DamageMessage> messages;
    void OnReceiveMessage(MessageType, DamageReceiver&, const DamageMessage& data) override {
        messages.push_back(data);
    }
};

// One fight: launcher, hero's staff and boss. `tutorial` stays null unless the object was asked
// for, so tests must check before using it.
struct ShotWorld {
    TestWorld world;
    RangeWeapon* weapon = nullptr;
    VirtualCamera* camera = nullptr;
    DamageReceiver* boss = nullptr;
    MeleeWeapon* staff = nullptr;
    BossLog* bossLog = nullptr;
    TutorialProbe* tutorial = nullptr;

    /// `tutorialDone` < 0 leaves "Tutorial" unwritten.
    explicit ShotWorld(int tutorialDone, bool withTutorialObject = false) : world(test::kLauncherScene) {
        // The registry is global and this runs for each ShotWorld, so registering the same name
        // again has to be harmless. It must also come before the lookups by name below.
        TypeRegistry::Global().Register<TutorialProbe, Component>("TestTutorialProbe");
        TypeRegistry::Global().Register<BossLog, Component>("TestBossLog");
        if (tutorialDone >= 0) world.prefs().SetInt("Tutorial", tutorialDone);
        if (withTutorialObject) {
            SceneObject& o = world.engine().CreateObject("Tutorial_Event");
            // The unchecked cast holds because the type looked up is the one registered as
            // TutorialProbe above.
            tutorial = &static_cast<TutorialProbe&>(
                world.engine().AddComponent(o, *TypeRegistry::Global().Find("TestTutorialProbe")));
        }
        // Comes after the preference and the tutorial object are in place, so start-up code sees
        // both.
        world.Step(1);
        weapon = &world.Find<RangeWeapon>("Launcher");
        camera = &world.Find<VirtualCamera>("FollowCam");
        boss = &world.Find<DamageReceiver>("Boss");
        bossLog = &static_cast<BossLog&>(
            world.engine().AddComponent(world.Object("Boss"), *TypeRegistry::Global().Find("TestBossLog")));
        boss->AddMessageReceiver(*bossLog);
        staff = world.Find<PlayerController>("Main_Player").meleeWeapon.get();
        // The expected hit points rest on this value: the boss goes from 40 to 37 after one hit
        // and to 34 after two.
        staff->damage = 3;
    }

    /// Fires a blob, strikes it back in flight and lets the returned shot start.
    Player_Projectile& Return() {
        // Fired far enough that the blob is still in the air ten steps later, when the staff
        // strikes it.
        Spit& blob = test::Fire(*weapon, Vec3(0, 0, 8));
        world.Step(10);
        test::Strike(world, blob);
        // The strike itself sets `projectile`, with no step needed; throwing here gives a clear
        // failure instead of a null dereference.
        if (!blob.projectile) throw std::runtime_error("no returned shot");
        Player_Projectile& shot = *blob.projectile->GetComponent<Player_Projectile>();
        // Lets the new shot run its first frame, so callers get one that already has its target
        // and camera.
        world.Step(1);
        return shot;
    }
};

TEST(ReturnedShotTest, TheShotFliesAtTheBossAndHurtsItOnceWithTheStaffsDamage) {
    ShotWorld s(1);
    Player_Projectile& shot = s.Return();
    Ref<SceneObject> object(&shot.sceneObject());
    EXPECT_EQ(shot.Boss_pos.get(), &s.world.Object("Boss").transform());
    EXPECT_EQ(&shot.Player->sceneObject(), &s.world.Object("Main_Player"));
    // Copied once, so the distance checks below assume that the boss stays where it is.
    const Vec3 boss = s.world.Object("Boss").transform().position();
    const float before = Distance(shot.transform().position(), boss);
    s.world.Step(1);
    // At 60 steps a second one step covers speed / 60. The distance shrinks by that full amount
    // only if the shot flies straight at the boss.
    EXPECT_NEAR(before - Distance(shot.transform().position(), boss), shot.speed / 60.0f, 1e-3f) << "straight at it";

    ASSERT_TRUE(StepUntil(s.world, [&] { return shot.hit(); }, 240));
    EXPECT_EQ(s.boss->currentHitPoints, 37);
    ASSERT_EQ(s.bossLog->messages.size(), 1u);
    EXPECT_EQ(s.bossLog->messages[0].damager.get(), s.staff) << "the staff's own message";
    EXPECT_FALSE(shot.transform().GetChild(0)->sceneObject().activeSelf());
    EXPECT_FALSE(shot.transform().GetChild(1)->sceneObject().activeSelf());
    EXPECT_FALSE(shot.transform().GetChild(2)->sceneObject().activeSelf()) << "no hint once the tutorial is done";
    EXPECT_EQ(CountNamed(s.world, "ReturnedShotBlast"), 1);
    EXPECT_EQ(s.camera->priority, 10);

    // On through a second "Damage" collider and parked on the boss (which never turns a blow away
    // here) for its last two seconds: still one hit.
    s.world.Step(114);
    // 114 steps are 1.9 s and the 12 below make it 2.1 s, so the two checks lie on either side of
    // the two-second mark.
    ASSERT_TRUE(object) << "1.9 s after the hit";
    EXPECT_LT(Distance(shot.transform().position(), boss), 1e-3f) << "it flew on and stopped on the boss";
    s.world.Step(12);
    EXPECT_FALSE(object) << "destroyed 2 s after the hit";
    EXPECT_EQ(s.boss->currentHitPoints, 37);
    EXPECT_EQ(s.bossLog->messages.size(), 1u);
}

// One starting state of the tutorial and what it should lead to. `closingCalls` is the total for
// the whole fight, so it must still hold after a second shot.
struct TutorialCase {
    int tutorial;  // < 0: never written
    bool tutorialObject;
    bool hintShown;
    int closingCalls;
    bool warned;
};

TEST(ReturnedShotTest, TheFirstShotThatHitsClosesTheTutorialOnlyWhileItIsOpen) {
    const TutorialCase cases[] = {
        {-1, true, true, 1, false},   // never written reads 0
        {0, true, true, 1, false},
        {1, true, false, 0, false},   // done: no hint, no call, damage as usual
        {0, false, true, 0, true},    // open but nothing to call: one line, closed anyway
    };
    for (const TutorialCase& c : cases) {
        SCOPED_TRACE(c.tutorial);
        SCOPED_TRACE(c.tutorialObject);
        ShotWorld s(c.tutorial, c.tutorialObject);
        Player_Projectile& shot = s.Return();
        // Taken before the hit, because a shown hint ends up detached from the shot and can then
        // no longer be found as its child 2.
        Ref<SceneObject> hint(&shot.transform().GetChild(2)->sceneObject());
        EXPECT_EQ(hint->activeSelf(), c.hintShown);
        ASSERT_TRUE(StepUntil(s.world, [&] { return shot.hit(); }, 240));
        EXPECT_EQ(s.boss->currentHitPoints, 37);
        if (c.tutorialObject) {
            EXPECT_EQ(s.tutorial->calls, c.closingCalls);
        }
        // Holds in all four cases: the first hit closes an open tutorial, and a finished one stays
        // at 1.
        EXPECT_EQ(s.world.prefs().GetInt("Tutorial"), 1);
        EXPECT_EQ(s.world.log().ContainsSubstring("nothing on \"Tutorial_Event\" answers delay_Event"), c.warned);
        // 150 steps are 2.5 s, past the shot's two seconds. A hidden hint is destroyed along with
        // its parent by then.
        s.world.Step(150);
        EXPECT_EQ(static_cast<bool>(hint), c.hintShown) << "a shown hint outlives the shot";
        if (hint) {
            EXPECT_EQ(hint->transform().parent(), nullptr);
        }

        // A second shot of the same fight skips the tutorial.
        Player_Projectile& second = s.Return();
        EXPECT_FALSE(second.transform().GetChild(2)->sceneObject().activeSelf());
        ASSERT_TRUE(StepUntil(s.world, [&] { return second.hit(); }, 240));
        if (c.tutorialObject) {
            EXPECT_EQ(s.tutorial->calls, c.closingCalls);
        }
        // 40 - 3 - 3 = 34: the second shot hurts the boss like the first, though it skips the
        // tutorial.
        EXPECT_EQ(s.boss->currentHitPoints, 34);
    }
}

TEST(ReturnedShotTest, AShotWhoseBossIsGoneLowersItsCameraAndGoes) {
    enum class Gone { Destroyed, Deactivated, Dead };
    for (Gone gone : {Gone::Destroyed, Gone::Deactivated, Gone::Dead}) {
        SCOPED_TRACE(static_cast<int>(gone));
        ShotWorld s(1);
        Player_Projectile& shot = s.Return();
        Ref<SceneObject> object(&shot.sceneObject());
        // Confirms that the camera was raised, without which the 10 at the end would prove
        // nothing.
        ASSERT_EQ(s.camera->priority, 12);
        SceneObject& boss = s.world.Object("Boss");
        switch (gone) {
            case Gone::Destroyed: Destroy(boss); break;
            case Gone::Deactivated: boss.SetActive(false); break;
            // Written straight into the field, so the boss object stays in the scene and active;
            // the shot has to notice the hit points.
            case Gone::Dead: s.boss->currentHitPoints = 0; break;
        }
        s.world.Step(2);
        EXPECT_FALSE(object);
        EXPECT_EQ(s.camera->priority, 10);
    }
}

TEST(ReturnedShotTest, AShotRemovedBeforeItHitsLowersItsCamera) {
    ShotWorld s(1);
    Player_Projectile& shot = s.Return();
    // The shot has neither hit nor lost its boss, so the camera can only be lowered as part of its
    // removal. `shot` must not be used after the step.
    Destroy(shot.sceneObject());
    s.world.Step(1);
    EXPECT_EQ(s.camera->priority, 10);
}

}  // namespace
}  // namespace hw
