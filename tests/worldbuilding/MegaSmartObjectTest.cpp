/*
 * Checks what the editor reset of a nine-part wall object fills in, and how its parts are switched
 * on and off together. Each test registers the types, builds a small scene from JSON text, runs
 * the reset through the type registry as an editor would, and then reads the component's part
 * references, holder and boxes. The registration has to come first, because both the scene's
 * component names and the reset lookup depend on it.
 */
#include "worldbuilding/MegaSmartObject.h"

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace {

// The nine parts around a 4 × 1 × 2 centre slab standing at (1, 0, 2) under the object.
std::string NineParts(const std::string& extraChildren = "", bool withCenter = true) {
    // Each child is written with a trailing comma, and the last comma is cut off before the list
    // is closed. Text passed as extraChildren must therefore end in a comma too, or the cut would
    // remove its closing brace. With nothing extra, the comma of the last built-in part goes.
    std::string children;
    for (const char* name : {"TL", "T", "TR", "L", "R", "BL", "B", "BR"})
        children += std::string(R"({ "name": ")") + name + R"(" },)";
    if (withCenter)
        children += R"({ "name": "C", "position": [1, 0, 2], "scale": [4, 1, 2], "children": [
            { "name": "Slab", "position": [0, 0.5, 0], "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] } ] },)";
    children += extraChildren;
    children.pop_back();
    return R"({"format": 1, "objects": [ { "name": "Wall", "position": [10, 0, 0], "rotation": [0, 90, 0],
        "components": [ { "type": "MegaSmartObject" } ], "children": [ )" +
           children + "] } ]}";
}

void RunReset(TestWorld& world) {
    MegaSmartObject& mega = world.Find<MegaSmartObject>("Wall");
    const TypeInfo* type = TypeRegistry::Global().Find("MegaSmartObject");
    // A failed ASSERT returns from this helper only; the calling test carries on with an object
    // that was not reset.
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->reset) << "the editor reset is reachable through the registry";
    type->reset(type->toSelf(&mega));
}

TEST(MegaSmartObject, ResetFindsTheNinePartsByName) {
    RegisterAllTypes();
    TestWorld world(NineParts());
    RunReset(world);
    const SmartParts& parts = world.Find<MegaSmartObject>("Wall").parts;
    struct Case {
        const char* name;
        // Holds a reference into the component's parts, so the world has to outlive the table.
        const Ref<Transform>& field;
    };
    const Case cases[] = {{"TL", parts.topLeft},    {"T", parts.top},    {"TR", parts.topRight},
                          {"L", parts.left},        {"C", parts.center}, {"R", parts.right},
                          {"BL", parts.bottomLeft}, {"B", parts.bottom}, {"BR", parts.bottomRight}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.field) << c.name;
        EXPECT_EQ(c.field->sceneObject().name(), c.name);
        EXPECT_EQ(c.field->parent(), &world.Object("Wall").transform()) << c.name;
    }
    // The centre found by name is also entered as the first and only alternate.
    ASSERT_EQ(parts.alternateCenters.size(), 1u);
    EXPECT_EQ(parts.alternateCenters[0].get(), parts.center.get());
}

TEST(MegaSmartObject, ResetMakesTheGeneratedHolderAndRecordsTheCentresBox) {
    RegisterAllTypes();
    TestWorld world(NineParts());
    RunReset(world);
    const MegaSmartObject& mega = world.Find<MegaSmartObject>("Wall");
    ASSERT_TRUE(mega.generated);
    EXPECT_EQ(mega.generated->sceneObject().name(), "Generated");
    EXPECT_EQ(mega.generated->parent(), &world.Object("Wall").transform());
    EXPECT_EQ(mega.generated->localPosition(), Vec3(0.0f));
    const Quat r = mega.generated->rotation();
    // A quaternion and its negative are the same rotation, so w may be 1 or -1. The wall is turned
    // by 90 degrees, so the holder's local rotation has to cancel that turn.
    EXPECT_NEAR(std::abs(r.w), 1.0f, 1e-6f) << "world rotation identity under the turned wall";
    // The slab spans 0..1 above the centre piece, 4 × 2 (world units) across: the box reaches the
    // centre's origin and is moved by the centre's local position.
    EXPECT_NEAR(mega.bounds.size().x, 4.0f, 1e-5f);
    // The sizes are along the wall's own axes: measured in the world, the 90 degree turn would
    // swap the 4 and the 2. The box centre is (0, 0.5, 0) over the piece plus its position (1, 0,
    // 2), which gives (1, 0.5, 2).
    EXPECT_NEAR(mega.bounds.size().y, 1.0f, 1e-5f);
    EXPECT_NEAR(mega.bounds.size().z, 2.0f, 1e-5f);
    EXPECT_NEAR(mega.bounds.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(mega.bounds.center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(mega.bounds.center.z, 2.0f, 1e-5f);
    EXPECT_EQ(mega.originBounds.center, mega.bounds.center);
    EXPECT_EQ(mega.originBounds.extents, mega.bounds.extents);
}

TEST(MegaSmartObject, ASecondResetReusesTheGeneratedChild) {
    RegisterAllTypes();
    // The height of 3 marks the existing holder; a newly made one would sit at 0.
    TestWorld world(NineParts(R"({ "name": "Generated", "position": [0, 3, 0] },)"));
    RunReset(world);
    RunReset(world);
    int holders = 0;
    const Transform& wall = world.Object("Wall").transform();
    for (int i = 0; i < wall.childCount(); ++i)
        holders += wall.GetChild(i)->sceneObject().name() == "Generated";
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(world.Find<MegaSmartObject>("Wall").generated->localPosition(), Vec3(0, 3, 0))
        << "the existing holder is taken as it is";
}

TEST(MegaSmartObject, WithoutACentreTheAlternatesStayEmptyAndTheBoxesUntouched) {
    RegisterAllTypes();
    TestWorld world(NineParts("", false));
    MegaSmartObject& mega = world.Find<MegaSmartObject>("Wall");
    // An extent of 9 set before the reset shows whether the boxes were written to.
    mega.bounds.extents = Vec3(9.0f);
    RunReset(world);
    EXPECT_FALSE(mega.parts.center);
    EXPECT_TRUE(mega.parts.alternateCenters.empty());
    EXPECT_TRUE(mega.parts.topLeft) << "the other parts are found";
    EXPECT_EQ(mega.bounds.extents, Vec3(9.0f));
    EXPECT_TRUE(world.log().ContainsSubstring("MegaSmartObject on Wall: there is no centre part \"C\""));
}

TEST(SmartParts, SetActiveSwitchesEveryPartAndAlternate) {
    RegisterAllTypes();
    TestWorld world(NineParts(R"({ "name": "C2" },)"));
    RunReset(world);
    SmartParts& parts = world.Find<MegaSmartObject>("Wall").parts;
    // The reset has already listed C as an alternate, so C is now reached twice, as centre and as
    // alternate, and C2 only through the list.
    parts.alternateCenters.push_back(&world.Object("Wall/C2").transform());
    parts.bottom = nullptr;  // an empty slot is passed over
    parts.SetActive(false);
    for (const char* name : {"TL", "T", "TR", "L", "C", "R", "BL", "BR", "C2"})
        EXPECT_FALSE(world.Object("Wall/" + std::string(name)).activeSelf()) << name;
    // B is still a child of the wall, but its slot was cleared, so switching goes by the
    // references and not by the hierarchy.
    EXPECT_TRUE(world.Object("Wall/B").activeSelf());
    parts.SetActive(true);
    EXPECT_TRUE(world.Object("Wall/C2").activeSelf());
}

}  // namespace
}  // namespace hw
