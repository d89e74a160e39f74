/*
 * Checks where rectangle layout puts an element, from the raw anchor arithmetic up to screen
 * pixels. The first test calls RectIn with an explicit parent, so neither canvas nor screen size
 * plays a part. The second adds nesting, the canvas scale and a local scale, and the third looks
 * at the canvas scale alone. Coordinates grow to the right and upwards, and a Rect holds its
 * lower-left corner and its size.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/ui/Canvas.h"

namespace hw {
namespace {

// Compares field by field, so a failure names the coordinate that is off; the tolerance absorbs
// float rounding.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

TEST(RectLayout, AnchorsAndPivotsPlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        Rect expected;
    };
    const Rect parent{100, 50, 1000, 500};
    // Size is the anchored share of the parent plus sizeDelta. The pivot point sits at its own
    // fraction of the way between the anchors, moved by anchoredPosition. In the last case the
    // anchors span x = 300 to 700, so the width is 400 + 40 = 440, and with pivot 0 the left edge
    // is 300 + 10 = 310.
    const Case cases[] = {
        {"centred, fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         {0.5f, 0.5f},
         {550, 280, 100, 40}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0, 0}, {-20, -10}, {0.5f, 0.5f}, {110, 55, 980, 490}},
        {"bottom-left corner, offset", {0, 0}, {0, 0}, {5, 7}, {100, 40}, {0, 0}, {105, 57, 100, 40}},
        {"top-right corner, pivot in the corner",
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 40},
         {1, 1},
         {990, 500, 100, 40}},
        {"pivot at the top-left of a centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {0, 1},
         {600, 200, 100, 100}},
        {"stretched along x only",
         {0, 0.5f},
         {1, 0.5f},
         {0, 20},
         {0, 30},
         {0.5f, 0.5f},
         {100, 305, 1000, 30}},
        {"pivot shifts a stretched box",
         {0.2f, 0},
         {0.6f, 1},
         {10, 0},
         {40, 0},
         {0, 0.5f},
         {310, 50, 440, 500}},
    };
    TestWorld world(
        R"({"format": 1, "objects": [{ "name": "E", "components": [{ "type": "RectTransform" }] }]})");
    RectTransform& r = world.Find<RectTransform>("E");
    for (const Case& c : cases) {
        // One element is reused, so each case has to set all five fields or it would inherit part
        // of the previous layout.
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.anchoredPosition = c.anchoredPosition;
        r.sizeDelta = c.sizeDelta;
        r.pivot = c.pivot;
        ExpectRect(r.RectIn(parent), c.expected, c.name);
    }
}

TEST(RectLayout, NestedElementsResolveThroughTheCanvasScaleAndLocalScales) {
    TestWorld world(R"({"format": 1, "objects": [{ "name": "Canvas", "components": [
        { "type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [640, 360] }],
        "children": [{ "name": "Bar", "components": [{ "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
            "pivot": [0, 1], "anchoredPosition": [10, -10], "sizeDelta": [200, 20] }],
          "children": [{ "name": "Heart", "components": [{ "type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [0.1, 1], "sizeDelta": [0, 0] }] }] }] }]})");
    world.input().SetScreenSize(1280, 720);
    world.Step(1);
    EXPECT_FLOAT_EQ(world.Find<Canvas>("Canvas").scale(), 2.0f);
    // The bar: 200 × 20 units at (10, 330) of the 640 × 360 canvas, so twice that in pixels.
    ExpectRect(world.Find<RectTransform>("Canvas/Bar").screenRect(), {20, 660, 400, 40}, "bar");
    ExpectRect(world.Find<RectTransform>("Canvas/Bar/Heart").screenRect(), {20, 660, 40, 40}, "heart");

    // Heart i of a health bar: anchors moved right by 0.041 × i of the bar's width.
    RectTransform& heart = world.Find<RectTransform>("Canvas/Bar/Heart");
    // Both anchors move by 0.164, which shifts the heart by 0.164 × 400 = 65.6 pixels and keeps
    // its width. screenRect reflects the change without a step.
    heart.anchorMin += Vec2(0.041f * 4, 0);
    heart.anchorMax += Vec2(0.041f * 4, 0);
    ExpectRect(heart.screenRect(), {20 + 0.164f * 400, 660, 40, 40}, "fifth heart");

    // A local scale of 2 on the bar doubles it about its top-left pivot, children included.
    world.Object("Canvas/Bar").transform().SetLocalScale({2, 2, 1});
    ExpectRect(world.Find<RectTransform>("Canvas/Bar").screenRect(), {20, 620, 800, 80}, "scaled bar");
    ExpectRect(heart.screenRect(), {20 + 0.164f * 800, 620, 80, 80}, "scaled heart");
    EXPECT_EQ(heart.rootCanvas(), &world.Find<Canvas>("Canvas"));

    world.input().SetScreenSize(640, 360);  // the same layout on a smaller screen
    world.Step(1);
    EXPECT_FLOAT_EQ(world.Find<Canvas>("Canvas").scale(), 1.0f);
    world.Object("Canvas/Bar").transform().SetLocalScale({1, 1, 1});
    ExpectRect(world.Find<RectTransform>("Canvas/Bar").screenRect(), {10, 330, 200, 20}, "small screen");
}

TEST(RectLayout, CanvasScaleModes) {
    struct Case {
        const char* name;
        const char* canvas;
        float expected;
    };
    // The screen is 1280 × 720. In the halfway case the width ratio is 4 and the height ratio 1;
    // averaging their logarithms gives 2, where a plain average would give 2.5. World space
    // ignores scaleFactor.
    const Case cases[] = {
        {"constant pixel size", R"("scaleMode": "ConstantPixelSize", "scaleFactor": 1.5)", 1.5f},
        {"match width", R"("scaleMode": "ScaleWithScreenSize", "referenceResolution": [640, 720])", 2.0f},
        {"match height",
         R"("scaleMode": "ScaleWithScreenSize", "referenceResolution": [640, 720], "matchWidthOrHeight": 1)",
         1.0f},
        {"halfway, in log space",
         R"("scaleMode": "ScaleWithScreenSize", "referenceResolution": [320, 720], "matchWidthOrHeight": 0.5)",
         2.0f},
        {"world space", R"("renderMode": "WorldSpace", "scaleFactor": 3)", 1.0f},
    };
    for (const Case& c : cases) {
        // The case's text is spliced in after the component's type, so it has to be a
        // comma-separated list of members without a trailing comma.
        TestWorld world(
            std::string(R"({"format": 1, "objects": [{ "name": "C", "components": [{ "type": "Canvas", )") +
            c.canvas + "}] }]}");
        ASSERT_TRUE(world.loaded()) << c.name;
        EXPECT_FLOAT_EQ(world.Find<Canvas>("C").scale(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace hw
