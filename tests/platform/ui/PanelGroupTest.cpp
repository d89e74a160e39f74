/*
 * Checks how opacity multiplies through nested panel groups, both as an image reports it and as a
 * state dump shows it. Both tests load the same scene, in which two groups at 0.5 sit above an
 * image whose own alpha is 0.8. Each case gets a fresh world, and the opacity is read without
 * stepping a frame.
 */
#include "platform/ui/PanelGroup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestWorld.h"
#include "platform/scene/StateDump.h"
#include "platform/ui/Image.h"

namespace hw {
namespace {

const char* const kNested =
    R"({"format": 1, "objects": [{ "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
    { "name": "Hud", "components": [{ "type": "RectTransform" }, { "type": "PanelGroup", "alpha": 0.5 }], "children": [
      { "name": "Controls", "components": [{ "type": "RectTransform" }, { "type": "PanelGroup", "alpha": 0.5 }], "children": [
        { "name": "Jump", "components": [{ "type": "RectTransform" }, { "type": "Image", "color": [1, 1, 1, 0.8] }] }] }] }] }]})";

TEST(PanelGroupOpacity, MultipliesDownTheHierarchy) {
    struct Case {
        const char* name;
        void (*change)(TestWorld&);
        float expected;
    };
    // With every factor counted the result is 0.5 × 0.5 × 0.8 = 0.2. Dropping Hud's factor, or
    // clamping its 3.0 to 1, leaves 0.5 × 0.8 = 0.4.
    const Case cases[] = {
        {"both groups and the colour", [](TestWorld&) {}, 0.2f},
        {"a group that ignores its parents",
         [](TestWorld& w) { w.Find<PanelGroup>("Canvas/Hud/Controls").ignoreParentGroups = true; }, 0.4f},
        {"a switched-off group has no say",
         [](TestWorld& w) { w.Find<PanelGroup>("Canvas/Hud").SetEnabled(false); }, 0.4f},
        {"opacities are clamped", [](TestWorld& w) { w.Find<PanelGroup>("Canvas/Hud").alpha = 3.0f; }, 0.4f},
        {"a group at 0 hides all below it",
         [](TestWorld& w) { w.Find<PanelGroup>("Canvas/Hud").alpha = 0.0f; }, 0.0f},
    };
    for (const Case& c : cases) {
        TestWorld world(kNested);
        ASSERT_TRUE(world.loaded());
        c.change(world);
        EXPECT_NEAR(world.Find<Image>("Canvas/Hud/Controls/Jump").effectiveAlpha(), c.expected, 1e-6f)
            << c.name;
    }
}

TEST(PanelGroupOpacity, DumpsShowTheEffectiveOpacity) {
    TestWorld world(kNested);
    const Json dump = DumpState(world.engine());
    std::map<std::string, float> alphas;
    for (const Json& o : dump["objects"])
        for (const Json& c : o["components"])
            if (c["fields"].contains("effectiveAlpha"))
                alphas[o["path"]] = c["fields"]["effectiveAlpha"].get<float>();
    // A path missing from the dump would be inserted by operator[] as 0 and fail here. The group
    // itself reports 0.5 × 0.5 = 0.25, without the image's 0.8.
    EXPECT_NEAR(alphas["Canvas/Hud/Controls"], 0.25f, 1e-6f);
    EXPECT_NEAR(alphas["Canvas/Hud/Controls/Jump"], 0.2f, 1e-6f);
}

}  // namespace
}  // namespace hw
