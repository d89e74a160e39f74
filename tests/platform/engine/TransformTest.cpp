/*
 * Checks how a transform combines its local values with those of its parents, how a write reaches
 * its children, and how parenting, sibling order and path lookup behave. Several tests load the
 * chain A/B/C from a fixture and compare it with positions worked out by hand; the others build a
 * small world in place. Each test makes its own world, so edits don't carry over.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

namespace hw {
namespace {

// The tolerance absorbs float rounding from the chained rotations, and the label tells which check
// failed, since the reported line lies in this helper.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Transform, WorldPlacementThroughRotatedAndScaledParents) {
    RegisterAllTypes();
    TestWorld world("fixtures/hierarchy.json");
    ASSERT_TRUE(world.loaded());
    // A turns +90° about y (forward becomes right) and scales by 2; B turns another 90°.
    ExpectNear(world.Object("A/B").transform().position(), {3, 0, 0}, "B");
    ExpectNear(world.Object("A/B").transform().eulerAngles(), {0, 180, 0}, "B rotation");
    // C's local (0, 1, 1) turned by 180° is (0, 1, -1), scaled by 2 is (0, 2, -2), and added to
    // B's (3, 0, 0) gives this.
    ExpectNear(world.Object("A/B/C").transform().position(), {3, 2, -2}, "C");
    ExpectNear(world.Object("A/B/C").transform().lossyScale(), {1, 1, 1}, "C scale");
    ExpectNear(world.Object("A/B").transform().forward(), {0, 0, -1}, "B forward");
}

TEST(Transform, WritesAreSeenAtOnceByChildren) {
    RegisterAllTypes();
    TestWorld world("fixtures/hierarchy.json");
    Transform& a = world.Object("A").transform();
    Transform& c = world.Object("A/B/C").transform();
    const std::uint64_t before = c.changeCount();
    a.SetPosition({11, 0, 0});
    // Only A was written, yet C's counter must rise, or code that compares counters would keep
    // using C's old placement.
    EXPECT_GT(c.changeCount(), before);
    // A went from x = 1 to 11, so C shifts by 10 with its y and z unchanged.
    ExpectNear(c.position(), {13, 2, -2}, "C after moving A");
    c.SetPosition({0, 0, 0});
    ExpectNear(c.position(), {0, 0, 0}, "C placed in world space");
    ExpectNear(c.localPosition(), world.Object("A/B").transform().InverseTransformPoint({0, 0, 0}), "C local");
}

TEST(Transform, SetParentKeepsOrKeepsNotTheWorldPlacement) {
    RegisterAllTypes();
    struct Case {
        const char* name;
        bool keep;
        Vec3 expectedWorld;
    };
    const Case cases[] = {
        {"keeping world placement", true, {3, 2, -2}},
        {"keeping local values", false, {0, 1, 1}},
    };
    for (const Case& k : cases) {
        TestWorld world("fixtures/hierarchy.json");
        Transform& c = world.Object("A/B/C").transform();
        // With the flag set, the local values are rewritten to hold C in place; without it they
        // stay (0, 1, 1) and, with no parent left, become the world position.
        c.SetParent(nullptr, k.keep);
        ExpectNear(c.position(), k.expectedWorld, k.name);
        EXPECT_EQ(c.parent(), nullptr);
        EXPECT_EQ(world.Object("A/B").transform().childCount(), 0) << k.name;
        ASSERT_NE(world.FindObject("C"), nullptr) << "C is now a scene root";
    }
}

TEST(Transform, SiblingOrderAndFindByPath) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [{"name": "Root", "children": [
        {"name": "TL"}, {"name": "TR"}, {"name": "BL", "children": [{"name": "Deep"}]}]}]})");
    Transform& root = world.Object("Root").transform();
    EXPECT_EQ(root.GetChild(1)->sceneObject().name(), "TR");
    EXPECT_EQ(root.Find("BL/Deep")->sceneObject().name(), "Deep");
    EXPECT_EQ(root.Find("BL/Nope"), nullptr);
    EXPECT_EQ(root.Find("Deep"), nullptr) << "a bare name finds direct children only";
    root.Find("BL")->SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0)->sceneObject().name(), "BL");
    // BL moved ahead of TL, which pushed TR from 1 to 2.
    EXPECT_EQ(root.Find("TR")->GetSiblingIndex(), 2);
    EXPECT_THROW(root.GetChild(7), MissingReference);
    // Deep is a descendant of Root, so this would close a loop.
    EXPECT_THROW(root.SetParent(root.Find("BL/Deep")), std::invalid_argument);
}

TEST(Transform, EulerRoundTripsAndDirections) {
    RegisterAllTypes();
    TestWorld world;
    Transform& t = world.engine().CreateObject("T").transform();
    // Includes angles beyond 180° and a pitch of 80°, close to 90° where yaw and roll merge.
    const Vec3 angles[] = {{0, 0, 0}, {10, 20, 30}, {350, 1, 359}, {45, 270, 0}, {80, 135, 10}};
    for (Vec3 a : angles) {
        t.SetEulerAngles(a);
        const Vec3 back = t.eulerAngles();
        const Quat q1 = t.rotation();
        t.SetEulerAngles(back);
        // The angles may come back as a different triple for the same rotation, so rotations are
        // compared; q and -q turn alike, hence the absolute value.
        EXPECT_NEAR(std::abs(Dot(q1, t.rotation())), 1.0f, 1e-5f) << a.x << "," << a.y << "," << a.z;
    }
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0}, "yaw 90 looks right");
    t.SetForward({0, 0, -1});
    ExpectNear(t.forward(), {0, 0, -1}, "SetForward");
    t.SetRotation(QuatIdentity());
    // Half a turn about the vertical line through x = 1 carries the origin to x = 2.
    t.RotateAround({1, 0, 0}, {0, 1, 0}, 180);
    ExpectNear(t.position(), {2, 0, 0}, "RotateAround");
}

}  // namespace
}  // namespace hw
