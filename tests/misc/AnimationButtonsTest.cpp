/*
 * Drives a showcase character through clicks and direct parameter changes, then checks what ends
 * up in its state machine and caption label. Everything meets in the integer "AnimNum": the
 * buttons write it, the caption follows it, and the character's states are entered and left by it.
 * Each test registers the component types before building its world, and steps a frame before
 * touching the objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShowcaseTestScenes.h"
#include "misc/AnimationNames.h"
#include "misc/PlayAnimCode.h"
#include "platform/animation/StateMachine.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {

// Builds the JSON for one arrow component; "character" and "label" are object ids that the
// surrounding showcase scene has to define.
std::string Arrow(const char* type) {
    return std::string(R"({ "type": ")") + type +
           R"(", "anim": { "object": "character" }, "AnimText": { "object": "label" } })";
}

TEST(AnimationButtons, StepThroughTheElevenAnimationsWithWrapAroundAndNameThem) {
    struct Case {
        const char* button;
        int from;
        int to;
        const char* label;  // nullptr: the caption keeps "Stand Idle"
    };
    // Left steps down and turns any result outside 1 to 11 into 11, so 1, 0, -7 and 12 all give
    // 11. Right only wraps above 11, so 40 gives 1 while -1 becomes 0 and -5 becomes -4, values
    // that have no caption.
    const Case cases[] = {
        {"buttonleft", 1, 11, "Fall Down / Die"},  {"buttonleft", 2, 1, "Stand Idle"},
        {"buttonleft", 6, 5, "Get Damage 3"},      {"buttonleft", 0, 11, "Fall Down / Die"},
        {"buttonleft", -7, 11, "Fall Down / Die"}, {"buttonleft", 12, 11, "Fall Down / Die"},
        {"buttonright", 11, 1, "Stand Idle"},      {"buttonright", 10, 11, "Fall Down / Die"},
        {"buttonright", 1, 2, "Stand Lookaround"}, {"buttonright", 8, 9, "Walk in Position"},
        {"buttonright", 40, 1, "Stand Idle"},      {"buttonright", 0, 1, "Stand Idle"},
        {"buttonright", -1, 0, nullptr},           {"buttonright", -5, -4, nullptr},
    };
    RegisterAllTypes();
    for (const Case& c : cases) {
        TestWorld world(test::ShowcaseButton(Arrow(c.button)));
        ASSERT_TRUE(world.loaded());
        world.Step(1);
        auto& anim = world.Find<StateMachine>("Character");
        // A marker no caption uses, so the cases without a label can show that the click left the
        // text alone.
        world.Find<TextLabel>("Canvas/Label").text = "unchanged";
        anim.SetInteger("AnimNum", c.from);
        test::Click(world);
        const std::string what = std::string(c.button) + " from " + std::to_string(c.from);
        EXPECT_EQ(anim.GetInteger("AnimNum"), c.to) << what;
        EXPECT_EQ(world.Find<TextLabel>("Canvas/Label").text, c.label ? c.label : "unchanged") << what;
    }
}

TEST(AnimationButtons, EveryValueHasItsCaption) {
    const char* const names[] = {"Stand Idle",       "Stand Lookaround", "Get Damage 1",    "Get Damage 2",
                                 "Get Damage 3",     "Combat Attack 1",  "Combat Attack 2", "Combat Attack 3",
                                 "Walk in Position", "Simple Jump",      "Fall Down / Die"};
    // Values count from 1 and the array from 0: value 6 pairs with names[5], "Combat Attack 1".
    for (int value = 1; value <= 11; ++value) EXPECT_EQ(AnimationNames::Name(value), names[value - 1]);
    EXPECT_TRUE(AnimationNames::Name(0).empty());
    EXPECT_TRUE(AnimationNames::Name(12).empty());
}

TEST(PlayAnimCode, PlaysItsAnimationInBoldUntilAnotherIsChosen) {
    RegisterAllTypes();
    TestWorld world(test::ShowcaseButton(
        R"({ "type": "PlayAnimCode", "anim": { "object": "character" }, "AnimText": { "object": "label" }, "AnimCode": 7 })"));
    world.Step(1);
    auto& label = world.Find<TextLabel>("Canvas/Label");
    auto& anim = world.Find<StateMachine>("Character");
    test::Click(world);
    EXPECT_EQ(anim.GetInteger("AnimNum"), 7);
    // The parameter changes at once, but the state needs some frames to take over before its name
    // can be checked.
    world.Step(12);
    EXPECT_EQ(label.fontStyle, FontStyle::Bold);
    EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("Combat Attack 2")) << "the character plays it";
    // Set without a click, so the bold style has to follow the parameter itself.
    anim.SetInteger("AnimNum", 3);
    world.Step(1);
    EXPECT_EQ(label.fontStyle, FontStyle::Normal);
}

// The jump and fall states hold "StickToGround" through their state behaviour: the fall's enter
// value, then its update value while it plays, then its exit value.
TEST(StateMachineSetBool, HoldsItsBoolOnEnterUpdateAndExit) {
    RegisterAllTypes();
    TestWorld world(test::ShowcaseButton(""));
    world.Step(1);
    auto& anim = world.Find<StateMachine>("Character");
    // Starting from false means that the true seen a frame later comes from entering the state.
    anim.SetBool("StickToGround", false);
    anim.SetInteger("AnimNum", 11);
    world.Step(1);
    EXPECT_TRUE(anim.GetBool("StickToGround")) << "entered";
    world.Step(1);
    EXPECT_FALSE(anim.GetBool("StickToGround")) << "updated";
    // The update value left the bool false, so true after leaving can only be the exit value.
    anim.SetInteger("AnimNum", 1);
    world.Step(12);
    EXPECT_TRUE(anim.GetBool("StickToGround")) << "exited";
}

}  // namespace
}  // namespace hw
