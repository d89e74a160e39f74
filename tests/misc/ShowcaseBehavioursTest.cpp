/*
 * Checks showcase components by loading a JSON scene, driving it and reading the resulting
 * transforms, materials, lights and images. The button tests wrap their component in the shared
 * canvas scene, step once so that it can start, then click, which takes two more frames. Others
 * move the mouse themselves, or call the component or its event hook directly without running a
 * frame. Where a test loops over cases, each case gets a world of its own, so no state carries
 * over between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShowcaseTestScenes.h"
#include "misc/ChangeRotate.h"
#include "misc/ColorChange.h"
#include "misc/ForcePose.h"
#include "misc/Rotate_OnTouch.h"
#include "misc/Rotator.h"
#include "misc/SwitchWeapon.h"
#include "misc/change_Pos.h"
#include "platform/engine/EventHook.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hw {
namespace {

TEST(ColorChange, DressesTheCharacterAndLightsItOrLeavesTheLightOff) {
    RegisterAllTypes();
    struct Case {
        bool setLightOn;
        bool lightOn;
        const char* emission;
    };
    // The light starts disabled in the scene, so the first case proves that the click enables it
    // and the second that it stays off. The emission map switches with it: White when lit, Checker
    // when not.
    for (const Case& c : {Case{true, true, "sprites/White.png"}, Case{false, false, "sprites/Checker.png"}}) {
        TestWorld world(test::ShowcaseButton(
            std::string(R"({ "type": "ColorChange", "ColorTexture": "sprites/Checker.png",
                "TextureIlum": "sprites/White.png", "TextureNoilum": "sprites/Checker.png",
                "ColorMaterial": "materials/ShowcaseCharacter.json", "CharLight": { "object": "light" },
                "LightColor": [1, 0.5, 0.25, 1], "SetLightOn": )") +
                (c.setLightOn ? "true" : "false") + " }",
            R"({ "id": "light", "name": "CharLight", "components": [ { "type": "Light", "lightType": "Point", "enabled": false } ] })"));
        ASSERT_TRUE(world.loaded());
        world.Step(1);
        // The default click position, (640, 360), is the middle of the screen, where the canvas
        // scene puts the button.
        test::Click(world);
        const auto& change = world.Find<ColorChange>("Canvas/Button");
        // Compares the texture handles themselves, so the material must hold the very texture the
        // component refers to.
        EXPECT_EQ(change.ColorMaterial->mainTexture(), change.ColorTexture);
        EXPECT_EQ(AssetCache::PathOf(change.ColorMaterial->GetTexture("_EmissionMap").get()), c.emission)
            << "SetLightOn " << c.setLightOn;
        const auto& light = world.Find<Light>("CharLight");
        EXPECT_EQ(light.enabled(), c.lightOn) << "SetLightOn " << c.setLightOn;
        EXPECT_FLOAT_EQ(light.color.g, 0.5f) << "the colour is set either way";
    }
}

TEST(ChangeRotate, SpeedsTheTurntableUpOrDownByItsStep) {
    RegisterAllTypes();
    struct Case {
        bool substract;
        float factor;
    };
    // From a factor of 10 with a step of 20, adding gives 30 and subtracting gives -10. The second
    // result crosses zero, so the table must also reverse its direction.
    for (const Case& c : {Case{false, 30.0f}, Case{true, -10.0f}}) {
        TestWorld world(test::ShowcaseButton(
            std::string(
                R"({ "type": "ChangeRotate", "RotateObject": { "object": "table" }, "RotationAdditive": 20,
                "Substract": )") +
                (c.substract ? "true" : "false") + " }",
            R"({ "id": "table", "name": "Table", "components": [ { "type": "Rotator", "RotationFactor": 10 } ] })"));
        world.Step(1);
        test::Click(world);
        EXPECT_FLOAT_EQ(world.Find<Rotator>("Table").RotationFactor, c.factor);
        // The yaw is taken after the click because the table has already been turning during the
        // frames before it.
        const float before = world.Object("Table").transform().eulerAngles().y;
        world.Step(60);
        // A signed difference is needed since Euler angles wrap: a turn of -10 degrees from 5
        // reads as 355, which a plain subtraction would make 350.
        const float turned = DeltaAngle(before, world.Object("Table").transform().eulerAngles().y);
        EXPECT_NEAR(turned, c.factor, 0.05f) << "degrees per second";
    }
}

TEST(SwitchWeapon, StartsWithTheFirstWeaponAndSwapsOnEachRelease) {
    RegisterAllTypes();
    // The scene starts with the staff hidden and the sword shown, the reverse of what is expected,
    // so the first check fails unless the component sets both at the start.
    TestWorld world(test::ShowcaseButton(
        R"({ "type": "SwitchWeapon", "weapon1": { "object": "staff" }, "weapon2": { "object": "sword" },
            "weaponButton": { "object": "button" }, "button1": "sprites/White.png", "button2": "sprites/Checker.png" })",
        R"({ "id": "staff", "name": "Staff", "active": false }, { "id": "sword", "name": "Sword" })"));
    world.Step(1);
    // Joins the names of the active weapons and the button's texture path into one string. If both
    // weapons were active it would read "staffsword", so one comparison also catches a swap that
    // forgets to hide the other weapon.
    auto shown = [&] {
        return std::string(world.Object("Staff").activeSelf() ? "staff" : "") +
               (world.Object("Sword").activeSelf() ? "sword" : "") + " " +
               AssetCache::PathOf(world.Find<Image>("Canvas/Button").texture.get());
    };
    EXPECT_EQ(shown(), "staff sprites/White.png");
    test::Click(world);
    EXPECT_EQ(shown(), "sword sprites/Checker.png");
    test::Click(world);
    EXPECT_EQ(shown(), "staff sprites/White.png");
}

TEST(ForcePose, CopiesAsManyTransformsAsBothRigsHave) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [
        { "id": "of", "name": "Of", "position": [5, 5, 5], "children": [
            { "name": "Hip", "position": [0, 1, 0], "rotation": [0, 30, 0], "children": [
                { "name": "Knee", "position": [0, -0.5, 0.1], "rotation": [20, 0, 0] },
                { "name": "Off", "active": false, "position": [9, 9, 9] } ] },
            { "name": "Tail", "position": [0, 0, -1] } ] },
        { "id": "to", "name": "To", "children": [
            { "name": "Hip" , "children": [ { "name": "Knee" } ] } ] },
        { "name": "Poser", "components": [
            { "type": "ForcePose", "RigOfPose": { "object": "of" }, "RigToPose": { "object": "to" } } ] } ]})");
    // The call needs no frame before it. Four transforms are listed on one side and three on the
    // other, so three pairs are copied and Tail has no partner. The values copied are local ones,
    // which is why Knee keeps its offset from Hip although the root moves to (5, 5, 5) too.
    world.Find<ForcePose>("Poser").Pose();
    // "Of" lists Of, Hip, Knee, Tail (the inactive "Off" is skipped); "To" lists To, Hip, Knee.
    EXPECT_EQ(world.Object("To").transform().localPosition(), Vec3(5, 5, 5));
    EXPECT_EQ(world.Object("To/Hip").transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_NEAR(world.Object("To/Hip").transform().localEulerAngles().y, 30.0f, 1e-3f);
    EXPECT_EQ(world.Object("To/Hip/Knee").transform().localPosition(), Vec3(0, -0.5f, 0.1f));
    EXPECT_NEAR(world.Object("To/Hip/Knee").transform().localEulerAngles().x, 20.0f, 1e-3f);
}

TEST(RotateOnTouch, DragRightOrUpSpinsTheSameWayBySensitivityDegreesPerUnit) {
    RegisterAllTypes();
    struct Case {
        const char* name;
        glm::vec2 move;
    };
    for (const Case& c : {Case{"right", {12, 0}}, Case{"up", {0, 12}}}) {
        TestWorld world(R"({"format": 1, "objects": [ { "name": "Model",
            "components": [ { "type": "Rotate_OnTouch", "_sensitivity": 0.5 } ] } ]})");
        world.Step(1);
        // The pointer is placed before the button goes down, so the jump to (400, 300) is not part
        // of the drag and just the 12 units that follow count.
        world.input().MouseMove({400, 300});
        world.input().MouseButton(0, true);
        world.Step(1);
        EXPECT_TRUE(world.Find<Rotate_OnTouch>("Model").isRotating());
        world.input().MouseMove(glm::vec2{400, 300} + c.move);
        world.Step(1);
        // 12 units at 0.5 degrees each turn the model by -6 degrees, which the Euler angle reports
        // as 354.
        EXPECT_NEAR(world.Object("Model").transform().eulerAngles().y, 360.0f - 6.0f, 1e-3f) << c.name;
        world.input().MouseButton(0, false);
        world.Step(1);
        // A large move after the release would show up as a clear turn if the drag were still
        // active.
        world.input().MouseMove({900, 700});
        world.Step(2);
        EXPECT_NEAR(world.Object("Model").transform().eulerAngles().y, 354.0f, 1e-3f)
            << c.name << ": released";
    }
}

TEST(ChangePos, PutsTheObjectOnTheMarkerFromAnEventHook) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [
        { "id": "marker", "name": "Marker", "position": [3, 0, -2], "rotation": [0, 90, 0] },
        { "id": "hero", "name": "Hero", "components": [ { "type": "change_Pos" } ] },
        { "name": "Button", "components": [ { "type": "Button", "onClick": [
            { "target": { "object": "hero", "component": "change_Pos" }, "operation": "Change_Pos",
              "args": [ { "object": "marker" } ] } ] } ] } ]})");
    ASSERT_TRUE(world.loaded());
    // The hook finds its target by object id and component type, and passes the marker as the
    // argument of the named operation. Invoking it directly tests that binding without pointer
    // input or a frame.
    world.Find<Button>("Button").onClick.Invoke();
    // The hero takes over both the position and the rotation of the marker.
    EXPECT_EQ(world.Object("Hero").transform().position(), Vec3(3, 0, -2));
    EXPECT_NEAR(world.Object("Hero").transform().eulerAngles().y, 90.0f, 1e-3f);
}

}  // namespace
}  // namespace hw
