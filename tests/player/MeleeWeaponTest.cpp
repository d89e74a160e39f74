/*
 * Tests the staff's hit detection and what a hit sets off in a small scene written as JSON. Hits
 * come about in two ways: the staff is moved between BeginAttack and one frame, so that the
 * physics step sweeps its attack points, or CheckDamage is called with a collider, which leaves
 * the sweep out. Results are read from the receivers' hit points and from small components in the
 * scene that count calls or keep the last message. Positions matter throughout: the dummy's
 * surface faces the staff at z = 2.5 and an attack point has a radius of 0.2.
 */
#include "player/MeleeWeapon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MeleeWeaponTestComponents.h"
#include "TestWorld.h"
#include "common/PreferenceKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"

namespace hw {
namespace {

using test::TestAcidBlob;
using test::TestHookCounter;
using test::TestMessageLog;

// The wielder at the origin with a staff one unit up; the staff's point sits 0.5 ahead of its tip.
// Around it: a dummy on the target layer 3 units ahead, a prop off the target layers, a wall without
// a receiver and an acid blob behind.
const char* const kArena = R"({"format": 1, "objects": [
    { "id": "hero", "name": "Hero", "layer": "Player", "components": [
        { "type": "DamageReceiver", "maxHitPoints": 3, "invulnerabilityTime": 0 },
        { "type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0] } ],
      "children": [
        { "id": "staff", "name": "Staff", "position": [0, 1, 0], "components": [
            { "type": "MeleeWeapon", "damage": 2, "targetLayers": ["Enemy"],
              "hitParticleTemplate": "templates/HitSpark.json",
              "attackPoints": [ { "radius": 0.2, "offset": [0, 0, 0.5], "attackRoot": { "object": "tipA" } } ],
              "hitAudio": { "object": "hitAudio" } } ],
          "children": [
            { "id": "tipA", "name": "TipA" },
            { "id": "tipB", "name": "TipB", "position": [0, 0, 0.2] } ] },
        { "id": "hitAudio", "name": "HitAudio", "components": [
            { "type": "AudioSource" }, { "type": "RandomAudioPlayer", "randomizePitch": false } ] } ] },
    { "id": "dummy", "name": "Dummy", "layer": "Enemy", "position": [0, 1, 3], "components": [
        { "type": "DamageReceiver", "maxHitPoints": 10, "invulnerabilityTime": 0.5,
          "onHitWhileInvulnerable": [ { "target": { "object": "dummy", "component": "TestHookCounter" },
                                        "operation": "Count" } ],
          "messageReceivers": [ { "object": "dummy", "component": "TestMessageLog" } ] },
        { "type": "SphereCollider", "radius": 0.5 },
        { "type": "MeshRenderer", "mesh": "primitive:Box", "materials": ["materials/Ground.json"] },
        { "type": "TestHookCounter" }, { "type": "TestMessageLog" } ] },
    { "id": "prop", "name": "Prop", "layer": "Props", "position": [3, 1, 0], "components": [
        { "type": "DamageReceiver", "maxHitPoints": 10, "invulnerabilityTime": 0 },
        { "type": "SphereCollider", "radius": 0.5 } ] },
    { "name": "Wall", "layer": "Environment", "position": [-3, 1, 0], "components": [
        { "type": "BoxCollider", "size": [1, 2, 1] } ] },
    { "name": "Blob", "tag": "Projectile", "layer": "Projectile", "position": [0, 1, -3], "components": [
        { "type": "SphereCollider", "radius": 0.3 }, { "type": "TestAcidBlob" } ] } ]})";

// Gives each test a freshly loaded scene. The accessors look their object up at each call, so they
// stay right when SetUp swaps the world, while a reference kept across such a swap would dangle.
class MeleeWeaponTest : public ::testing::Test {
protected:
    // The test component types must be registered before the scene is loaded, because its JSON
    // names them. The old world is dropped explicitly since assigning the new one would construct
    // it first. One test calls this again for each case, so it has to work repeatedly.
    void SetUp() override {
        test::RegisterMeleeWeaponTestTypes();
        world.reset();  // engines nest: the old one must be gone before the next one starts
        world = std::make_unique<TestWorld>(kArena);
        ASSERT_TRUE(world->loaded());
        // The owner is the object the staff must not hurt, and its position becomes the damage
        // source in the message.
        weapon().SetOwner(&world->Object("Hero"));
        world->Step(2);  // receivers reset; from here on one physics step per frame
    }
    MeleeWeapon& weapon() { return world->Find<MeleeWeapon>("Hero/Staff"); }
    DamageReceiver& receiver(const char* name) { return world->Find<DamageReceiver>(name); }
    Collider& collider(const char* name) { return world->Find<Collider>(name); }
    Transform& staff() { return world->Object("Hero/Staff").transform(); }
    /// Moves the staff so its attack point (0.5 ahead of the tip) is at `z` on the line x = 0, y = 1.
    void PointTo(float z) { staff().SetLocalPosition({0.0f, 1.0f, z - 0.5f}); }
    /// One frame with exactly one physics step.
    void StepOnce() { world->Step(1); }

    std::unique_ptr<TestWorld> world;
};

// Follows one hit from sweep to message, framed by the same movement with the window closed before
// and after it.
TEST_F(MeleeWeaponTest, OpenWindowHitsTheReceiverAheadOnceWithTheWeaponsMessage) {
    PointTo(2.0f);
    StepOnce();
    EXPECT_EQ(receiver("Dummy").currentHitPoints, 10) << "the window is closed";

    // The starting place has to be set before BeginAttack, because movement is measured from where
    // the point is when the window opens: here from 0.5 to 2.0, so 1.5.
    PointTo(0.5f);
    weapon().BeginAttack(true);
    PointTo(2.0f);  // moved 1.5 towards the dummy: the sweep runs 1.5 on from here, into it
    StepOnce();
    EXPECT_EQ(receiver("Dummy").currentHitPoints, 8);
    const TestMessageLog& log = world->Find<TestMessageLog>("Dummy");
    ASSERT_EQ(log.received, 1);
    EXPECT_EQ(log.lastType, MessageType::Damaged);
    EXPECT_EQ(log.last.damager, &weapon());
    EXPECT_EQ(log.last.amount, 2);
    EXPECT_EQ(log.last.direction, Vec3(0.0f));
    EXPECT_EQ(log.last.damageSource, Vec3(0.0f)) << "the owner's position";
    // Comes from the argument given to BeginAttack.
    EXPECT_TRUE(log.last.throwing);
    EXPECT_FALSE(log.last.stopCamera);

    weapon().EndAttack();
    PointTo(0.5f);
    StepOnce();
    PointTo(2.0f);
    // 60 frames outlast the dummy's 0.5 s of invulnerability, so a hit that still got through
    // could not hide behind it.
    world->Step(60);
    EXPECT_EQ(receiver("Dummy").currentHitPoints, 8) << "closed again";
}

TEST_F(MeleeWeaponTest, TheSweepRunsAheadOfThePointAsFarAsItMovedNotBackAlongItsPath) {
    struct Case {
        const char* name;
        float from, to;
        int expectedHitPoints;
    };
    // The sweep starts at `to` and runs on by `to - from`; it hits if the sphere reaches z = 2.5.
    // Case one: 1.9 + 0.9 + 0.2 = 3.0, a hit for 2. Case two: 1.7 + 0.2 + 0.2 = 2.1, short. Case
    // three starts at 5.0, already beyond the dummy's far side at 3.5. Case four runs from 1.0
    // towards lower z, away from it.
    const Case cases[] = {
        {"stopping short, with the dummy within one step's movement ahead", 1.0f, 1.9f, 8},
        {"stopping further short than it moved", 1.5f, 1.7f, 10},
        {"jumping past the dummy in one step", 0.5f, 5.0f, 10},
        {"moving away from it", 2.2f, 1.0f, 10},
    };
    for (const Case& c : cases) {
        // Reloads the scene so that each case starts with 10 hit points and no invulnerability
        // left from the case before.
        SetUp();
        PointTo(c.from);
        weapon().BeginAttack(false);
        PointTo(c.to);
        StepOnce();
        EXPECT_EQ(receiver("Dummy").currentHitPoints, c.expectedHitPoints) << c.name;
    }
}

// The point has not moved since the window opened, so the sweep has no length, and a hit must come
// from the overlap of 0.05 alone.
TEST_F(MeleeWeaponTest, AnIdlePointStillFindsATargetItTouches) {
    PointTo(2.35f);  // the point's sphere reaches 2.55, the dummy's surface is at 2.5
    weapon().BeginAttack(false);
    StepOnce();
    EXPECT_EQ(receiver("Dummy").currentHitPoints, 8);
}

TEST_F(MeleeWeaponTest, TheWielderIsNeverHurtEvenWhenTheSweepCrossesItsBody) {
    // With all layers targeted, the layer mask can't be what spares the wielder; that has to come
    // from the owner check.
    weapon().targetLayers = LayerMask::Everything();
    staff().SetLocalPosition({0.0f, 0.0f, -0.5f});  // the point in the middle of the wielder's capsule
    weapon().BeginAttack(false);
    staff().SetLocalPosition({0.0f, 0.5f, -0.5f});
    world->Step(5);
    EXPECT_EQ(receiver("Hero").currentHitPoints, 3);
    EXPECT_TRUE(weapon().CheckDamage(&collider("Hero"), weapon().attackPoints[0]))
        << "its own receiver counts as reached";
    EXPECT_EQ(receiver("Hero").currentHitPoints, 3);
}

// CheckDamage returns true when it reached a receiver and false when it passed the collider by.
// The wall has no receiver, the prop has one but is on a layer that isn't targeted, and null is
// accepted and passed by as well.
TEST_F(MeleeWeaponTest, CollidersWithoutAReceiverOrOffTheTargetLayersArePassedBy) {
    const AttackPoint& point = weapon().attackPoints[0];
    EXPECT_FALSE(weapon().CheckDamage(&collider("Wall"), point));
    EXPECT_FALSE(weapon().CheckDamage(&collider("Prop"), point));
    EXPECT_EQ(receiver("Prop").currentHitPoints, 10);
    EXPECT_FALSE(weapon().CheckDamage(nullptr, point));
    EXPECT_TRUE(weapon().CheckDamage(&collider("Dummy"), point));
    EXPECT_EQ(receiver("Dummy").currentHitPoints, 8);
}

TEST_F(MeleeWeaponTest, EveryContactIsAHitAndTheReceiversInvulnerabilityDecidesWhatCounts) {
    // TipB sits 0.2 ahead of TipA, so with the first point at 2.35 this one is at 2.55, also
    // touching the dummy.
    weapon().attackPoints.push_back(
        {0.2f, {0.0f, 0.0f, 0.5f}, &world->Object("Hero/Staff/TipB").transform()});
    PointTo(2.35f);  // both points touch the dummy
    weapon().BeginAttack(false);
    StepOnce();
    EXPECT_EQ(receiver("Dummy").currentHitPoints, 8) << "one hit point lost per invulnerability period";
    // The hook runs for a hit that arrives during invulnerability. Both points struck in the same
    // step: the first took 2 hit points, the second landed here.
    EXPECT_EQ(world->Find<TestHookCounter>("Dummy").count, 1) << "the second point's hit";
    // 31 frames are about 0.52 s. The window was not reopened, so the staff keeps striking a
    // receiver it has already hit, and the receiver alone limits the loss.
    world->Step(31);  // past the 0.5 s invulnerability, still touching
    EXPECT_EQ(receiver("Dummy").currentHitPoints, 6) << "a later step of the same swing";
}

// The Attacked preference is the gate: at 0 a struck projectile gets its Counter_Attack call and
// the flag becomes 1, which blocks further calls until something sets it back to 0.
TEST_F(MeleeWeaponTest, AStruckAcidBlobIsTurnedBackOncePerBlobOffTheTargetLayers) {
    const AttackPoint& point = weapon().attackPoints[0];
    TestAcidBlob& blob = world->Find<TestAcidBlob>("Blob");
    PreferenceStore& prefs = world->prefs();
    prefs.SetInt(PreferenceKeys::Attacked, 0);
    // The blob is turned back although its layer is not among the targets, so this has to be
    // handled apart from the damage path, whose result is still false.
    EXPECT_FALSE(weapon().CheckDamage(&collider("Blob"), point)) << "a blob has no receiver";
    EXPECT_EQ(blob.counterAttacks, 1);
    EXPECT_EQ(prefs.GetInt(PreferenceKeys::Attacked), 1);
    weapon().CheckDamage(&collider("Blob"), point);
    EXPECT_EQ(blob.counterAttacks, 1) << "the flag is spent";

    // Opens the gate again, leaving the tag as the one thing that can hold the call back.
    prefs.SetInt(PreferenceKeys::Attacked, 0);
    world->Object("Blob").SetTag("Untagged");
    weapon().CheckDamage(&collider("Blob"), point);
    EXPECT_EQ(blob.counterAttacks, 1) << "only colliders tagged Projectile";
    EXPECT_EQ(prefs.GetInt(PreferenceKeys::Attacked), 0);
}

// The sparks form a ring of ten that is created in advance and stopped until used. Each hit takes
// the next one, and the eleventh hit comes round to the first.
TEST_F(MeleeWeaponTest, ElevenHitsReuseTheFirstSpark) {
    const auto& sparks = weapon().sparks();
    for (const Ref<ParticleEffect>& spark : sparks) {
        ASSERT_TRUE(spark);
        EXPECT_TRUE(spark->isStopped());
    }
    EXPECT_NE(sparks[0], sparks[9]);
    Transform& tip = world->Object("Hero/Staff/TipA").transform();
    for (int hit = 1; hit <= 11; ++hit) {
        // Moves the tip to a new x for each hit, so that a spark's position tells which hit placed
        // it: the staff is at height 1, so hit 2 leaves its spark at (2, 1, 0).
        tip.SetLocalPosition({static_cast<float>(hit), 0.0f, 0.0f});
        // No frame passes between these calls, so the dummy is invulnerable from the second one
        // on; the sparks appear all the same.
        weapon().CheckDamage(&collider("Dummy"), weapon().attackPoints[0]);
    }
    // The index of the next spark to use: 11 hits in a ring of ten give 11 mod 10 = 1.
    EXPECT_EQ(weapon().currentParticle(), 1);
    EXPECT_EQ(sparks[0]->transform().position(), tip.position()) << "moved to the eleventh hit";
    EXPECT_EQ(sparks[1]->transform().position(), Vec3(2.0f, 1.0f, 0.0f)) << "still at the second hit";
    EXPECT_TRUE(sparks[0]->isPlaying());
    EXPECT_EQ(sparks[0]->time(), 0.0f) << "rewound";
}

// The owner is moved after SetOwner, so the source must be read when the message is built. It is
// the owner's own position, height 0.5, not that of the staff one unit above.
TEST_F(MeleeWeaponTest, MessageReportsTheZeroDirectionAndTheOwnersCurrentPosition) {
    world->Object("Hero").transform().SetPosition({4.0f, 0.5f, -2.0f});
    weapon().SetThrowingHit(true);
    const DamageMessage m = weapon().Message();
    EXPECT_EQ(m.damager, &weapon());
    EXPECT_EQ(m.amount, 2);
    EXPECT_EQ(m.direction, Vec3(0.0f));
    EXPECT_EQ(m.damageSource, Vec3(4.0f, 0.5f, -2.0f));
    EXPECT_TRUE(m.throwing);
    EXPECT_FALSE(m.stopCamera);
}

TEST_F(MeleeWeaponTest, HitSoundsFollowTheStruckSurfacesMaterial) {
    RandomAudioPlayer& audio = world->Find<RandomAudioPlayer>("Hero/HitAudio");
    const auto plain = AudioClip::Create("plain", 10, 1, 44100, false);
    const auto grass = AudioClip::Create("grass", 10, 1, 44100, false);
    // One clip per bank leaves the random pick no choice, so the clip's name shows which bank was
    // used.
    audio.defaultBank.clips = {plain};
    audio.overrides.push_back({{world->Find<Renderer>("Dummy").sharedMaterial()}, {{"grass", {grass}}}});
    // Needed for the prop, whose layer the scene does not target; it would otherwise be passed by
    // without a sound.
    weapon().targetLayers = LayerMask::Everything();

    weapon().CheckDamage(&collider("Dummy"), weapon().attackPoints[0]);
    EXPECT_EQ(audio.clip(), grass) << "the dummy's renderer has the override's material";
    weapon().CheckDamage(&collider("Prop"), weapon().attackPoints[0]);
    EXPECT_EQ(audio.clip(), plain) << "no renderer: the default bank";
    EXPECT_TRUE(audio.audioSource()->isPlaying());
}

}  // namespace
}  // namespace hw
