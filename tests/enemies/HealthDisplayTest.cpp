/*
 * Checks three displays of a creature's condition: the row of hearts, the health bar that fades
 * after a hit, and the stunned look. They share one fixture scene, in which the tests strike a
 * DamageReceiver or call the component directly, step the world and read the state machines, the
 * slider, the panel's alpha or the StunEnded object. Durations are counted in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "enemies/AI_Health.h"
#include "enemies/HealthUI.h"
#include "enemies/Stun.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace hw {
namespace {

DamageMessage Blow(int amount) {
    DamageMessage m;
    m.amount = amount;
    return m;
}

TEST(HealthUITest, HeartsAreBuiltOnTheSecondFrameAndFollowTheHitPoints) {
    TestWorld world("fixtures/creatures/health_displays.json");
    ASSERT_TRUE(world.loaded());
    auto& hero = world.Find<DamageReceiver>("Hero");
    auto& hearts = world.Find<HealthUI>("Hearts");
    world.Step(1);
    // Written straight to the field, so no damage message is sent and the hearts must read the
    // current value when they are built.
    hero.currentHitPoints = 3;  // 3 of 5 when the hearts are built
    hearts.ChangeHitPointUI(Ref<DamageReceiver>(&hero));  // before the hearts exist: nothing
    EXPECT_TRUE(hearts.hearts().empty());
    world.Step(2);
    ASSERT_EQ(hearts.hearts().size(), 5u);
    const int inactive = StateMachine::Hash("Inactive");
    for (int i = 0; i < 5; ++i) {
        StateMachine& m = *hearts.hearts()[static_cast<std::size_t>(i)];
        EXPECT_EQ(m.GetBool("Active"), i < 3) << i;
        EXPECT_EQ(m.GetCurrentStateInfo(0).shortNameHash == inactive, i >= 3) << "heart " << i;
    }
    auto& last = *hearts.hearts()[4]->sceneObject().GetComponent<RectTransform>();
    // Each heart is 0.03 wide in anchor units and starts 0.041 after the one before, so the fifth
    // spans 0.174 to 0.204.
    EXPECT_NEAR(last.anchorMin.x, 0.01f + 4 * 0.041f, 1e-5f);
    EXPECT_NEAR(last.anchorMax.x, 0.04f + 4 * 0.041f, 1e-5f);
    // With no offset and no extra size, the heart fills exactly the rectangle between its anchors.
    EXPECT_EQ(last.anchoredPosition, Vec2(0.0f));
    EXPECT_EQ(last.sizeDelta, Vec2(0.0f));

    hero.ApplyDamage(Blow(1));  // 3 → 2: heart 2 goes out
    EXPECT_FALSE(hearts.hearts()[2]->GetBool("Active"));
    EXPECT_TRUE(hearts.hearts()[1]->GetBool("Active"));
    hero.AddHealth(1);
    // Called by hand after healing, whereas the blow above reached the hearts without help.
    hearts.ChangeHitPointUI(Ref<DamageReceiver>(&hero));
    EXPECT_TRUE(hearts.hearts()[2]->GetBool("Active"));
}

TEST(AI_HealthTest, EveryHitShowsTheBarAndRestartsItsFadeAfterTheDelay) {
    TestWorld world("fixtures/creatures/health_displays.json");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& enemy = world.Find<DamageReceiver>("Enemy");
    auto& slider = world.Find<Slider>("Enemy/Bar");
    auto& group = world.Find<PanelGroup>("Enemy/Bar");
    EXPECT_EQ(slider.maxValue(), 4.0f);
    enemy.ApplyDamage(Blow(1));
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(slider.value(), 3.0f);
    world.Step(60);  // one second later, a second hit
    enemy.ApplyDamage(Blow(1));
    EXPECT_EQ(slider.value(), 2.0f);
    // Now 122 frames after the first hit, just past its two-second delay. The second hit did not
    // cancel that fade.
    world.Step(62);  // the first hit's fade has started
    EXPECT_LT(group.alpha, 1.0f);
    EXPECT_GT(group.alpha, 0.0f);
    world.Step(40);  // …and ended
    EXPECT_NEAR(group.alpha, 0.0f, 1e-4f);
    // Now 182 frames after the first hit and 122 after the second, whose own restart brings the
    // bar back from zero.
    world.Step(20);  // the second hit's own restart, two seconds after it
    EXPECT_GT(group.alpha, 0.5f);
}

TEST(StunTest, TheFirstStunLastsFourteenSecondsLaterOnesStunTime) {
    TestWorld world("fixtures/creatures/health_displays.json");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& stun = world.Find<Stun>("Dizzy");
    auto& machine = world.Find<StateMachine>("Dizzy");
    struct Case {
        float expected;
    };
    for (const Case c : {Case{14.0f}, Case{5.0f}}) {
        stun.StayStunned();
        int frames = 0;
        // The cap of 2000 frames, about 33 s, ends the loop if the stun never does.
        while (machine.GetBool("Stun") && frames < 2000) {
            world.Step(1);
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0f, c.expected, 0.05f);
        EXPECT_TRUE(world.Object("StunEnded").activeSelf());
        // Switched off again so that the second round can see it being switched on.
        world.Object("StunEnded").SetActive(false);
    }
    // StunReset ends the look at once, not the countdown: the hook still comes when it runs out.
    stun.StayStunned();
    world.Step(1);
    stun.StunReset();
    EXPECT_FALSE(machine.GetBool("Stun"));
    // About 4 s of the 5 s countdown have passed here; the 2 s that follow carry it past the end.
    world.Step(60 * 4);
    EXPECT_FALSE(world.FindObject("StunEnded") && world.FindObject("StunEnded")->activeSelf());
    world.Step(60 * 2);
    SceneObject* ended = nullptr;
    world.engine().ForEachObject([&](SceneObject& o) {
        if (o.name() == "StunEnded") ended = &o;
        return true;
    });
    ASSERT_NE(ended, nullptr);
    EXPECT_TRUE(ended->activeSelf());
}

}  // namespace
}  // namespace hw
