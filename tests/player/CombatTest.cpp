/*
 * Plays out the hero's fights, deaths and respawns in scenes that are loaded from fixtures and
 * stepped frame by frame. Each test builds its own HeroWorld, causes something through a button
 * tap, a blow on the receiver or a move of the body, then steps and reads the outcome from hit
 * points, animator states, the staff or the fader. Frame counts assume 60 frames a second, so a
 * limit of 120 means two seconds. Attacks need SetCanAttack(true) before the button is tapped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlayerControllerTestKit.h"
#include "camera/CameraShake.h"
#include "platform/kit/Checkpoint.h"
#include "platform/kit/FadeOverlay.h"
#include "platform/kit/SpawnEffect.h"
#include "platform/kit/WeaponTrail.h"
#include "player/MeleeWeapon.h"

namespace hw {
namespace {

using test::HeroWorld;

constexpr const char* kArena = "fixtures/hero/arena.json";

// Sets the amount and the world position the blow comes from; the other message fields keep their
// defaults.
DamageMessage Blow(int amount, Vec3 source) {
    DamageMessage m;
    m.amount = amount;
    m.damageSource = source;
    return m;
}

// Heading in degrees from +z towards +x, so facing +x gives atan2(1, 0) = 90. The result wraps at
// 180, which is why it is compared through DeltaAngle.
float Yaw(const Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

// HurtFromX and HurtFromY hold the offset to the source turned into the hero's frame, with height
// dropped and length kept. In the last case the hero faces +x, so a source 3 units along +x
// becomes 0 right, 3 forward.
TEST(HeroCombat, AHitFlinchesTowardsItsSourceShakesTheCamerasAndBlocksInput) {
    struct Case {
        const char* name;
        float heroYaw;
        Vec3 source;
        float fromX, fromY;  // the source in the hero's frame: right, forward
    };
    const Case cases[] = {
        {"from the right", 0.0f, {3.0f, 1.0f, 0.0f}, 3.0f, 0.0f},
        {"from behind, height ignored", 0.0f, {0.0f, 5.0f, -2.0f}, 0.0f, -2.0f},
        {"hero turned right, source ahead", 90.0f, {3.0f, 0.0f, 0.0f}, 0.0f, 3.0f},
    };
    for (const Case& c : cases) {
        HeroWorld w(kArena);
        ASSERT_TRUE(w.loaded()) << c.name;
        w.Face(c.heroYaw);
        w.Step(1);
        RandomAudioPlayer& hurt = w.world->Find<RandomAudioPlayer>("Main_Player/Audio/Hurt");
        HeroWorld::GiveClip(hurt, "ouch");
        // No frame runs between this call and the next Step, so the damage, the animator
        // parameters, the sound and the shake must all be in place when it returns.
        w.receiver().ApplyDamage(Blow(1, c.source));
        EXPECT_EQ(w.receiver().currentHitPoints, 4) << c.name;
        EXPECT_NEAR(w.animator().GetFloat("HurtFromX"), c.fromX, 1e-4f) << c.name;
        EXPECT_NEAR(w.animator().GetFloat("HurtFromY"), c.fromY, 1e-4f) << c.name;
        EXPECT_EQ(hurt.clip() ? hurt.clip()->name() : "", "ouch") << c.name;
        CameraShake& shaker = w.world->Find<CameraShake>("Rig");
        EXPECT_TRUE(shaker.isShaking()) << c.name;
        EXPECT_FLOAT_EQ(shaker.shakeAmount(), CameraShake::k_PlayerHitShakeAmount) << c.name;
        EXPECT_FLOAT_EQ(shaker.remainingShakeTime(), CameraShake::k_PlayerHitShakeTime) << c.name;

        w.Step(3);
        // After three frames the blend into Hurt may still be running, and then Hurt is the next
        // state rather than the current one.
        EXPECT_TRUE(w.InState("Hurt") || w.animator().GetNextStateInfo(0).IsName("Hurt")) << c.name;
        EXPECT_TRUE(w.input().playerControllerInputBlocked) << c.name;
    }
}

TEST(HeroCombat, ActivationProtectsUntilTheReceiversOwnResetAndAHitProtectsForItsWindow) {
    HeroWorld w(kArena);
    ASSERT_TRUE(w.loaded());
    DamageReceiver& receiver = w.receiver();
    EXPECT_FALSE(receiver.invulnerable) << "the reset before the first frame follows the activation";
    EXPECT_EQ(receiver.currentHitPoints, 5);
    // One entry, not two: a hero registered twice would get each message twice.
    ASSERT_EQ(receiver.messageReceivers.size(), 1u);
    EXPECT_EQ(receiver.messageReceivers[0].get(), &w.hero());

    receiver.ApplyDamage(Blow(1, Vec3(0.0f, 0.0f, 3.0f)));
    w.Step(60);  // inside the 1.5 s window
    receiver.ApplyDamage(Blow(1, Vec3(0.0f, 0.0f, 3.0f)));
    EXPECT_EQ(receiver.currentHitPoints, 4);
    // This makes 100 frames, about 1.67 s, since the first blow. The ignored blow at 60 frames
    // must not restart the 1.5 s window, or this third one would be ignored as well.
    w.Step(40);
    receiver.ApplyDamage(Blow(1, Vec3(0.0f, 0.0f, 3.0f)));
    EXPECT_EQ(receiver.currentHitPoints, 3);
}

TEST(HeroCombat, TheStaffIsOutExactlyDuringTheComboAndItsClipsOpenAndCloseTheDamageWindow) {
    HeroWorld w(kArena);
    ASSERT_TRUE(w.loaded());
    MeleeWeapon& staff = w.world->Find<MeleeWeapon>("Main_Player/TestStaff");
    WeaponTrail& trail = w.world->Find<WeaponTrail>("Main_Player/Weapon_Trail");
    DamageReceiver& dummy = w.world->Find<DamageReceiver>("Dummy");
    EXPECT_EQ(staff.owner().get(), &w.world->Object("Main_Player"));
    EXPECT_FALSE(staff.sceneObject().activeSelf());

    // Without this permission the press starts no combo and the staff stays inactive.
    w.hero().SetCanAttack(true);
    w.Tap("Fire1");
    const int equipped = w.StepUntil([&] { return staff.sceneObject().activeSelf(); }, 10);
    EXPECT_LE(equipped, 3);
    EXPECT_TRUE(w.hero().inCombo());
    EXPECT_FALSE(staff.inAttack());

    // StaffSwing1 (0.6 s) opens the window at a quarter of the clip and closes it past half.
    const int opened = w.StepUntil([&] { return staff.inAttack(); }, 60);
    // The 0.6 s clip lasts 36 frames, and a quarter of that is 9. Counting starts at the frame in
    // which the staff appeared, hence the tolerance.
    EXPECT_NEAR(opened, 9, 2);
    EXPECT_TRUE(trail.drawing());
    const int closed = w.StepUntil([&] { return !staff.inAttack(); }, 60);
    // 0.3 of 36 frames is 10.8, so about 11.
    EXPECT_NEAR(closed, 11, 1) << "0.3 of the clip later";
    EXPECT_FALSE(trail.drawing());
    EXPECT_TRUE(trail.fading());
    EXPECT_EQ(dummy.currentHitPoints, 9) << "struck once in the window";
    EXPECT_EQ(w.receiver().currentHitPoints, 5) << "never its owner";

    // The staff outlasts its damage window: it stays active until the combo ends, and by then the
    // animator is back in Locomotion.
    w.StepUntil([&] { return !staff.sceneObject().activeSelf(); }, 60);
    EXPECT_TRUE(w.InState("Locomotion"));
    EXPECT_FALSE(w.hero().inCombo());
}

TEST(HeroCombat, ASecondPressLateInASwingChainsTheNextAndAHitCutsTheSwingShort) {
    HeroWorld w(kArena);
    ASSERT_TRUE(w.loaded());
    MeleeWeapon& staff = w.world->Find<MeleeWeapon>("Main_Player/TestStaff");
    w.hero().SetCanAttack(true);
    w.Tap("Fire1");
    w.StepUntil([&] { return w.InState("NimbetCombo1"); }, 10);
    // Waits until 0.6 of the swing has played, so that the second press counts as a late one.
    w.StepUntil([&] { return w.animator().GetCurrentStateInfo(0).normalizedTime > 0.6f; }, 60);
    w.Tap("Fire1");
    w.StepUntil(
        [&] { return w.animator().GetNextStateInfo(0).IsName("NimbetCombo2") || w.InState("NimbetCombo2"); },
        5);
    EXPECT_TRUE(w.animator().GetNextStateInfo(0).IsName("NimbetCombo2") || w.InState("NimbetCombo2"));

    w.StepUntil([&] { return staff.inAttack(); }, 60);
    // StepUntil also returns when its frames run out. Without an open window here the blow below
    // would interrupt nothing and the last check would prove little.
    ASSERT_TRUE(staff.inAttack());
    w.receiver().ApplyDamage(Blow(1, Vec3(0.0f, 0.0f, 3.0f)));
    w.StepUntil([&] { return !staff.sceneObject().activeSelf(); }, 20);
    EXPECT_TRUE(w.InState("Hurt"));
    EXPECT_FALSE(staff.inAttack()) << "the window closes with the staff";
}

TEST(HeroCombat, DeathFadesOutMovesTheHeroToTheLastCheckpointAndFadesBackIn) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    Checkpoint& far = w.world->Find<Checkpoint>("FarCheckpoint");
    w.body().SetPosition(Vec3(0.0f, 0.0f, 8.0f));
    w.Step(2);
    ASSERT_EQ(w.hero().currentCheckpoint(), &far);
    w.hero().SetCheckpoint(nullptr);  // none keeps the current one
    EXPECT_EQ(w.hero().currentCheckpoint(), &far);
    // Away from the checkpoint, so that the place of death and the place of return cannot be
    // confused.
    w.body().SetPosition(Vec3(4.0f, 0.0f, -4.0f));
    w.Step(2);

    RandomAudioPlayer& deathCry = w.world->Find<RandomAudioPlayer>("Main_Player/Audio/EmoteDeath");
    HeroWorld::GiveClip(deathCry, "aaah");
    FadeOverlay& fader = w.world->Find<FadeOverlay>("Fader");
    // Takes all five hit points at once. Respawning and invulnerability are expected straight
    // away, before another frame runs.
    w.receiver().ApplyDamage(Blow(5, Vec3(4.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(w.hero().respawning());
    EXPECT_TRUE(w.receiver().invulnerable);
    EXPECT_EQ(w.hero().forwardSpeed(), 0.0f);

    // The fade starts in the frame the death state starts to leave, not before.
    int leaving = 0, fading = 0;
    for (int frame = 1; frame <= 120 && !fading; ++frame) {
        w.Step(1);
        const StateInfo current = w.animator().GetCurrentStateInfo(0);
        // While the blend into NimbetDeath runs, the current state is still the old one. Death as
        // the current state together with a transition therefore means that it is being left.
        if (!leaving && current.IsName("NimbetDeath") && w.animator().IsInTransition(0)) leaving = frame;
        if (fader.alpha > 0.0f) fading = frame;
    }
    EXPECT_NEAR(leaving, 75, 3) << "the 1.2 s collapse, entered by a 0.1 s blend";
    // Both counters stay 0 if their event does not occur, so a fade that never starts fails here
    // once the death state has been left.
    EXPECT_GE(fading, leaving);
    EXPECT_LE(fading, leaving + 2);
    EXPECT_EQ(deathCry.clip() ? deathCry.clip()->name() : "", "aaah");
    EXPECT_NEAR(Distance(w.body().position(), Vec3(4.0f, 0.0f, -4.0f)), 0.0f, 0.1f) << "dead where it fell";

    // Dark after 0.5 s; then the hero stands at the checkpoint, facing its way, and the screen clears.
    w.StepUntil([&] { return fader.alpha == 1.0f; }, 60);
    // The move to the checkpoint follows full darkness, so it gets two more frames before the
    // position is read.
    w.Step(2);
    const Vec3 at = w.body().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.z, 8.0f, 1e-4f);
    // 180 and -180 are the same heading; a plain difference could come out as 360.
    EXPECT_NEAR(DeltaAngle(Yaw(w.body()), 180.0f), 0.0f, 0.01f);
    SpawnEffect& spawn = w.world->Find<SpawnEffect>("Main_Player/SpawnEffect");
    EXPECT_TRUE(spawn.enabled());
    EXPECT_TRUE(spawn.running());
    EXPECT_EQ(w.receiver().currentHitPoints, 0) << "full health comes with the fade-in";

    w.StepUntil([&] { return fader.alpha == 0.0f; }, 60);
    w.Step(1);
    EXPECT_EQ(w.receiver().currentHitPoints, 5);
    EXPECT_TRUE(w.hero().respawning()) << "until the respawn animation ends";
    const int finished = w.StepUntil([&] { return !w.hero().respawning(); }, 120);
    EXPECT_LE(finished, 60);
    // Read in the very frame in which respawning ended: protection has to end with it.
    EXPECT_FALSE(w.receiver().invulnerable);
    w.StepUntil([&] { return w.InState("Locomotion"); }, 60);
    EXPECT_FALSE(w.input().playerControllerInputBlocked);
    EXPECT_FALSE(spawn.enabled()) << "the appearance is over";
}

TEST(HeroCombat, ThePitKillsWhateverTheHitPointsAndTheHeroComesBackAtTheLastCheckpoint) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    w.Stick(0.0f, 1.0f);  // runs through the far checkpoint at z = 8 and over the edge at z = 10
    const int died = w.StepUntil([&] { return w.hero().respawning(); }, 240);
    ASSERT_LE(died, 240);
    // The checkpoint lies 2 units before the edge, so a stick still held could take the hero
    // straight back into the pit.
    w.Stick(0.0f, 0.0f);
    // The pit kills without going through damage, so the hit points are still full while the hero
    // is already respawning.
    EXPECT_EQ(w.receiver().currentHitPoints, 5);
    EXPECT_LT(w.body().position().y, -4.0f);
    const int back = w.StepUntil([&] { return !w.hero().respawning(); }, 600);
    ASSERT_LE(back, 600);
    EXPECT_NEAR(w.body().position().z, 8.0f, 0.01f);
    EXPECT_NEAR(w.body().position().y, 0.04f, 0.05f) << "standing on the ground again";
    EXPECT_TRUE(w.hero().m_IsGrounded);
}

TEST(HeroCombat, WithoutACheckpointOrAFaderTheRespawnStillCompletesWhereTheHeroIs) {
    HeroWorld w("fixtures/hero/camera_right.json");
    ASSERT_TRUE(w.loaded());
    // Off the origin, so that staying in place differs from being sent back to a default position.
    w.body().SetPosition(Vec3(2.0f, 0.0f, 3.0f));
    w.Step(2);
    // Dies directly with an empty message, bypassing the receiver.
    w.hero().Die(DamageMessage());
    w.hero().Respawn();  // a scene hook asking as well starts no second routine
    const int back = w.StepUntil([&] { return !w.hero().respawning(); }, 400);
    ASSERT_LE(back, 400);
    // Each warning is expected exactly once although a respawn was asked for twice; a second
    // routine would log them again.
    EXPECT_EQ(w.world->log().Count("There is no Checkpoint set, there should always be a checkpoint set. Did "
                                   "you add a checkpoint at "
                                   "the spawn?"),
              1u);
    EXPECT_EQ(w.world->log().Count("PlayerController on Main_Player: the scene has no FadeOverlay; the hero "
                                   "respawns without a fade"),
              1u);
    EXPECT_NEAR(w.body().position().x, 2.0f, 0.05f);
    EXPECT_NEAR(w.body().position().z, 3.0f, 0.05f);
}

}  // namespace
}  // namespace hw
