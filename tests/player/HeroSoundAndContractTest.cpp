#include <gtest/gtest.h>

#include <string>

#include "PlayerControllerTestKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace {

using test::HeroWorld;

DamageMessage BlowFromAhead() {
    DamageMessage m;
    m.amount = 1;
    m.damageSource = Vec3(0.0f, 0.0f, 3.0f);
    return m;
}

std::string ClipName(const RandomAudioPlayer& player) {
    return player.clip() ? player.clip()->name() : "";
}

// The hit plays the hurt sound; the Hurt state that the hit then enters must not play it again.
// Each play picks from the bank as it is then, so a bank changed after the hit shows a second play.
TEST(HeroSound, EachHitPlaysTheHurtSoundOnce) {
    HeroWorld w("fixtures/hero/arena.json");
    ASSERT_TRUE(w.loaded());
    w.Step(1);
    RandomAudioPlayer& hurt = w.world->Find<RandomAudioPlayer>("Main_Player/Audio/Hurt");
    HeroWorld::GiveClip(hurt, "first hit");
    w.receiver().ApplyDamage(BlowFromAhead());
    EXPECT_EQ(ClipName(hurt), "first hit");

    HeroWorld::GiveClip(hurt, "played again");
    const int entered = w.StepUntil([&] { return w.InState("Hurt"); }, 30);
    ASSERT_LE(entered, 30) << "the hit never reached the Hurt state";
    w.Step(10);
    EXPECT_EQ(ClipName(hurt), "first hit") << "entering the Hurt state played the sound a second time";

    w.Step(100);  // past the receiver's invulnerability window
    HeroWorld::GiveClip(hurt, "second hit");
    w.receiver().ApplyDamage(BlowFromAhead());
    EXPECT_EQ(w.receiver().currentHitPoints, 3);
    EXPECT_EQ(ClipName(hurt), "second hit") << "the next hit plays its own";
}

// Scene hooks, animation events and delayed calls reach the hero's operations by name.
TEST(HeroContract, IsWeaponEquipedIsCallableByName) {
    HeroWorld w("fixtures/hero/arena.json");
    ASSERT_TRUE(w.loaded());
    const TypeInfo* type = TypeRegistry::Global().Find<PlayerController>();
    ASSERT_NE(type, nullptr);
    const OperationDesc* op = type->FindOperation("IsWeaponEquiped");
    ASSERT_NE(op, nullptr) << "IsWeaponEquiped is not registered";
    EXPECT_EQ(op->arity, 0u);
    EXPECT_TRUE(op->call0);

    w.world->engine().Invoke(w.hero(), "IsWeaponEquiped", 0.0f);
    w.Step(2);
    for (const LogEntry& e : w.world->log().entries())
        EXPECT_EQ(e.text.find("IsWeaponEquiped"), std::string::npos) << e.text;
}

}  // namespace
}  // namespace hw
