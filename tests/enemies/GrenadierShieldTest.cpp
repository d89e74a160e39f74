/*
 * Checks whom the shield's sphere hurts, how often and with what message. Scene writes the shield
 * under a Grenadier parent and Victim appends characters to the same JSON; each victim's
 * DamageReceiver passes its messages to a ShieldVictim, which stores them by frame for the test to
 * read back. RegisterShieldTestTypes has to run before a TestWorld is built, because the scene
 * text names the ShieldVictim type. Two tests depart from this pattern: one uses the real hero
 * template, the other a shield without a collider.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "enemies/GrenadierShield.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/MessageReceiver.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

/// Records every message its damage receiver passes on, with the frame it came in.
class ShieldVictim final : public Component, public MessageReceiver {
public:
    // Holds the message by value, because the recorder is only lent a reference for the length of
    // the call.
    struct Entry {
        std::int64_t frame;
        DamageMessage message;
    };
    std::vector<Entry> entries;

    // The message type is not looked at, so any kind of message adds an entry. A count of one per
    // frame thus also rules out a second message of another kind.
    void OnReceiveMessage(MessageType, DamageReceiver&, const DamageMessage& data) override {
        entries.push_back({Time::frameCount(), data});
    }
    /// Messages per frame, for the frames that had any.
    std::map<std::int64_t, int> PerFrame() const {
        // A frame without a message has no key, so the size of the map is the number of frames in
        // which the victim was hit.
        std::map<std::int64_t, int> counts;
        for (const Entry& e : entries) ++counts[e.frame];
        return counts;
    }
};

void RegisterShieldTestTypes() {
    // The initialiser of a local static runs once per process. Every test can call this first, in
    // any order or alone, and the type still enters the global registry a single time.
    static const bool once = [] {
        RegisterAllTypes();
        TypeRegistry::Global().Register<ShieldVictim, Component>("ShieldVictim");
        return true;
    }();
    (void)once;
}

/// A character on `layer` at `at`: a small sphere, a receiver that takes a hit every frame (no
/// invulnerability to speak of) and a recorder of what it was told.
std::string Victim(const std::string& name, Vec3 at, const std::string& layer = "Player") {
    // The text begins with a comma so that it can follow another object in the array. The name
    // doubles as the id through which the receiver finds the recorder on its own object, so names
    // must differ within a scene. The large hit point total keeps a victim alive through a hit of
    // 1 every frame.
    return R"(, {"id": ")" + name + R"(", "name": ")" + name + R"(", "layer": ")" + layer +
           R"(", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
           std::to_string(at.z) +
           R"(], "components": [{"type": "SphereCollider", "radius": 0.1},
             {"type": "DamageReceiver", "maxHitPoints": 100000, "invulnerabilityTime": 0,
              "messageReceivers": [{"object": ")" +
           name + R"(", "component": "ShieldVictim"}]},
             {"type": "ShieldVictim"}]})";
}

/// The shield at the origin with a collider of `radius` and a local x scale of `xScale`, switched on
/// or off, with its effect as a child authored inactive.
std::string Scene(float radius, float xScale, bool active, const std::string& victims) {
    // The victims text is pasted straight after the Grenadier object, so it must be empty or start
    // with a comma.
    return R"({"format": 1, "objects": [
      {"name": "Grenadier", "children": [
        {"name": "Shield", "layer": "Enemy", "active": )" +
           std::string(active ? "true" : "false") + R"(, "scale": [)" + std::to_string(xScale) +
           R"(, 1, 1], "components": [
          {"type": "SphereCollider", "radius": )" +
           std::to_string(radius) + R"(, "isTrigger": true},
          {"type": "GrenadierShield", "particleSystem": {"object": "glow"}}],
         "children": [{"id": "glow", "name": "Glow", "active": false, "components": [
           {"type": "ParticleEffect", "playOnStart": false, "looping": true, "duration": 2, "emissionRate": 20,
            "startLifetime": 1, "maxParticles": 40}]}]}]})" +
           victims + "]}";
}

ShieldVictim& VictimOf(TestWorld& world, const std::string& name) {
    return world.Find<ShieldVictim>(name);
}

TEST(GrenadierShieldTest, EveryPlayerCharacterInsideGetsItsOwnMessageEachFrame) {
    RegisterShieldTestTypes();
    // The sphere reaches 1.5 m. Hero at 0.5 m and Friend at 1 m are inside; Outside at 3 m is
    // clear of it even with its own 0.1 m radius; Creature at 0.2 m is well inside but on the
    // Enemy layer.
    TestWorld world(Scene(1.5f, 1.0f, true,
                          Victim("Hero", Vec3(0.5f, 0, 0)) + Victim("Friend", Vec3(0, 0, -1.0f)) +
                              Victim("Outside", Vec3(0, 0, 3.0f)) +
                              Victim("Creature", Vec3(0.2f, 0, 0), "Enemy")));
    ASSERT_TRUE(world.loaded());
    world.Step(5);
    for (const char* name : {"Hero", "Friend"}) {
        const auto perFrame = VictimOf(world, name).PerFrame();
        // Five frames with one message each is stricter than a total of five, which would also
        // accept two in one frame and none in the next.
        EXPECT_EQ(perFrame.size(), 5u) << name << ": every frame";
        for (const auto& [frame, count] : perFrame) EXPECT_EQ(count, 1) << name << " in frame " << frame;
    }
    EXPECT_TRUE(VictimOf(world, "Outside").entries.empty());
    EXPECT_TRUE(VictimOf(world, "Creature").entries.empty()) << "only the Player layer is hurt";

    const DamageMessage& m = VictimOf(world, "Friend").entries.back().message;
    EXPECT_EQ(m.amount, 1);
    // The damager is the shield component itself, not the grenadier above it.
    EXPECT_EQ(m.damager.get(), world.Object("Grenadier/Shield").GetComponent<GrenadierShield>());
    EXPECT_NEAR(m.direction.z, -1.0f, 1e-4f) << "receiver minus shield, not normalised";
    EXPECT_NEAR(glm::length(m.direction), 1.0f, 1e-4f);
    EXPECT_EQ(m.damageSource, Vec3(0.0f));
    EXPECT_TRUE(m.throwing);
    EXPECT_FALSE(m.stopCamera);
}

TEST(GrenadierShieldTest, TheSphereIsTheColliderRadiusTimesTheLocalXScale) {
    RegisterShieldTestTypes();
    struct Case {
        const char* what;
        float distance;
        bool hurt;
    };
    // The collider radius of 1.5 times the x scale of 2 gives 3 m. Unscaled, the sphere would
    // touch the victim only up to 1.6 m, so the case at 2 m already needs the scale. The victims
    // stand along z, which is not scaled, so the x scale must widen the sphere in that direction
    // too.
    const Case cases[] = {
        {"well inside", 2.0f, true},
        {"just inside 3 m", 2.85f, true},
        {"just beyond 3 m, though beyond the unscaled 1.5 m too", 3.2f, false},
    };
    for (const Case& c : cases) {
        // The victim's own radius is 0.1 m, so it touches the sphere up to 3.1 m.
        TestWorld world(Scene(1.5f, 2.0f, true, Victim("Hero", Vec3(0, 0, c.distance))));
        ASSERT_TRUE(world.loaded());
        world.Step(2);
        EXPECT_EQ(!VictimOf(world, "Hero").entries.empty(), c.hurt) << c.what;
        EXPECT_FLOAT_EQ(world.Find<GrenadierShield>("Grenadier/Shield").radius(), 3.0f);
    }
}

TEST(GrenadierShieldTest, OnlyTheFirstSixteenOverlapsAreExamined) {
    RegisterShieldTestTypes();
    std::string crowd;
    // The row runs from x = -0.5 to 0.45 at z = 0.3, at most about 0.58 m from the centre, so all
    // twenty are inside and only the limit can spare any.
    for (int i = 0; i < 20; ++i)
        crowd += Victim("V" + std::to_string(i), Vec3(0.05f * static_cast<float>(i) - 0.5f, 0, 0.3f));
    TestWorld world(Scene(1.5f, 1.0f, true, crowd));
    ASSERT_TRUE(world.loaded());
    world.Step(3);
    // Adds up the messages of all victims per frame. Which sixteen were hit is left open; only
    // their number is fixed.
    std::map<std::int64_t, int> hurt;
    for (int i = 0; i < 20; ++i)
        for (const auto& [frame, count] : VictimOf(world, "V" + std::to_string(i)).PerFrame())
            hurt[frame] += count;
    EXPECT_EQ(hurt.size(), 3u);
    for (const auto& [frame, count] : hurt) EXPECT_EQ(count, 16) << "frame " << frame;
}

TEST(GrenadierShieldTest, HurtsOnlyWhileActiveAndEachActivationRestartsTheEffect) {
    RegisterShieldTestTypes();
    TestWorld world(Scene(1.5f, 1.0f, false, Victim("Hero", Vec3(0.5f, 0, 0))));
    ASSERT_TRUE(world.loaded());
    SceneObject& shield = world.Object("Grenadier/Shield");
    world.Step(3);
    EXPECT_TRUE(VictimOf(world, "Hero").entries.empty()) << "switched off: harmless";

    shield.SetActive(true);
    auto& glow = *shield.transform().GetChild(0)->sceneObject().GetComponent<ParticleEffect>();
    EXPECT_TRUE(glow.sceneObject().activeSelf()) << "the effect's object is switched on with the shield";
    EXPECT_TRUE(glow.isPlaying());
    world.Step(30);
    EXPECT_EQ(VictimOf(world, "Hero").entries.size(), 30u);
    // Thirty frames are 0.5 s of effect time, so the limit leaves a little room.
    EXPECT_GT(glow.time(), 0.4f);

    shield.SetActive(false);
    world.Step(10);
    EXPECT_EQ(VictimOf(world, "Hero").entries.size(), 30u);
    shield.SetActive(true);
    // Read before the next step, so the rewind has to happen during the activation itself.
    EXPECT_FLOAT_EQ(glow.time(), 0.0f) << "rewound to the start";
    EXPECT_TRUE(glow.isPlaying());
    world.Step(1);
    EXPECT_EQ(VictimOf(world, "Hero").entries.size(), 31u);
}

TEST(GrenadierShieldTest, TheHerosInvulnerabilityDecidesWhatTheMessagesCost) {
    RegisterShieldTestTypes();
    TestWorld world(Scene(1.5f, 1.0f, true, R"(,
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"template": "templates/hero.json", "position": [0.5, 0, 0]})"));
    ASSERT_TRUE(world.loaded());
    auto& hero = world.Find<DamageReceiver>("Main_Player");
    world.Step(60);
    // The shield sends a message every frame, but 60 frames are only 1 s, so the receiver has let
    // one through. After 40 more, about 1.67 s, the second has landed and a third is not yet due.
    EXPECT_EQ(hero.currentHitPoints, hero.maxHitPoints - 1) << "one hit, then 1.5 s of invulnerability";
    world.Step(40);
    EXPECT_EQ(hero.currentHitPoints, hero.maxHitPoints - 2) << "the next hit when it ends";
    // The counts mean something only if the hero was not moved out of the sphere meanwhile.
    EXPECT_LT(glm::length(world.Object("Main_Player").transform().position()), 1.5f) << "still inside";
}

TEST(GrenadierShieldTest, AShieldWithoutASphereColliderSaysSoOnceAndHurtsNobody) {
    RegisterShieldTestTypes();
    TestWorld world(R"({"format": 1, "objects": [
      {"name": "Shield", "components": [{"type": "GrenadierShield"}]}
      )" + Victim("Hero", Vec3(0, 0, 0)) +
                    "]}");
    ASSERT_TRUE(world.loaded());
    // Activates the shield a second time, so the single log entry expected below must hold across
    // activations as well as frames. The victim stands at the shield's own position, so distance
    // cannot be what spares it.
    world.Object("Shield").SetActive(false);
    world.Object("Shield").SetActive(true);
    world.Step(3);
    EXPECT_TRUE(VictimOf(world, "Hero").entries.empty());
    EXPECT_EQ(
        world.log().Count("GrenadierShield on Shield: no SphereCollider on the shield; it hurts nobody"), 1u);
}

}  // namespace
}  // namespace hw
