/*
 * Checks an axis-aligned box kept as a centre and half sizes: building it from corners, growing
 * it, and testing it against points and other boxes. The comparisons use a tolerance of 0, which
 * works because the chosen coordinates are exact in binary floating point.
 */
#include "platform/math/Bounds.h"

#include <gtest/gtest.h>

#include "platform/math/MathAssertions.h"

namespace hw {
namespace {

using test::Vec3Near;

TEST(Bounds, DefaultIsAPointAtTheOrigin) {
    const Bounds box;
    EXPECT_EQ(box.center, Vec3Zero());
    EXPECT_EQ(box.size(), Vec3Zero());
    EXPECT_TRUE(box.Contains(Vec3Zero()));
}

TEST(Bounds, MinMaxAndSize) {
    const Bounds box = Bounds::FromMinMax({-1, 0, 2}, {3, 4, 6});
    EXPECT_TRUE(Vec3Near(box.center, {1, 2, 4}, 0));
    // The extents are half the size: x runs from -1 to 3, so the centre is 1, the extent 2 and the
    // size 4.
    EXPECT_TRUE(Vec3Near(box.extents, {2, 2, 2}, 0));
    EXPECT_TRUE(Vec3Near(box.size(), {4, 4, 4}, 0));
    EXPECT_TRUE(Vec3Near(box.min(), {-1, 0, 2}, 0));
    EXPECT_TRUE(Vec3Near(box.max(), {3, 4, 6}, 0));
}

TEST(Bounds, EncapsulateGrowsOnlyAsNeeded) {
    Bounds box = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    box.Encapsulate(Vec3{0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(Vec3Near(box.max(), {1, 1, 1}, 0)) << "an inside point changes nothing";
    box.Encapsulate(Vec3{3, -2, 0.5f});
    EXPECT_TRUE(Vec3Near(box.min(), {0, -2, 0}, 0));
    EXPECT_TRUE(Vec3Near(box.max(), {3, 1, 1}, 0));

    Bounds merged = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    merged.Encapsulate(Bounds::FromMinMax({5, -1, 0.25f}, {6, 0.5f, 0.75f}));
    EXPECT_TRUE(Vec3Near(merged.min(), {0, -1, 0}, 0));
    EXPECT_TRUE(Vec3Near(merged.max(), {6, 1, 1}, 0));

    // A default box is a real point, not an empty box. When collecting points or boxes, start from
    // the first of them, or the origin ends up inside the result.
    Bounds fromDefault;
    fromDefault.Encapsulate(Bounds::FromMinMax({2, 2, 2}, {4, 4, 4}));
    EXPECT_TRUE(Vec3Near(fromDefault.min(), Vec3Zero(), 0)) << "the default box keeps the origin";
}

TEST(Bounds, ContainsAndIntersectsIncludeTheFaces) {
    Bounds box = Bounds::FromMinMax({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(box.Contains({2, 1, 0}));
    EXPECT_FALSE(box.Contains({2.001f, 1, 1}));
    EXPECT_TRUE(box.Intersects(Bounds::FromMinMax({2, 0, 0}, {3, 1, 1}))) << "touching";
    EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({2.5f, 0, 0}, {3, 1, 1})));
    EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({0, 0, 3}, {1, 1, 4}))) << "apart along one axis";
    // The amount is added to the whole size, half on either side: the box now runs from -0.5 to
    // 2.5 and touches the one starting at 2.5 that it missed before.
    box.Expand(1);
    EXPECT_TRUE(Vec3Near(box.size(), {3, 3, 3}, 0));
    EXPECT_TRUE(box.Intersects(Bounds::FromMinMax({2.5f, 0, 0}, {3, 1, 1})));
}

}  // namespace
}  // namespace hw
