/*
 * Feeds touches, mouse movement, hub events and direct calls to the camera manager and checks what
 * reaches the free-look rig, the blend settings and the animators. Load builds a rig scene and
 * steps one frame so that the manager is initialised before a test touches it. Input events are
 * queued first and take effect in the next world step, so the tests alternate between the two.
 * Turning is compared as axis input computed from a drag in pixels, while scripted rotation is
 * read from the heading value itself. The hub's Mobile flag and its control switch decide which
 * player input counts.
 */
#include "camera/CameraManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CameraTestScenes.h"
#include "TestWorld.h"
#include "core/GameManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    void Load(const std::string& managerFields = "", const std::string& hubHook = "[]") {
        // Assigning the new world alone would construct it while the old one still existed,
        // because the right-hand side is evaluated first. Tests that call Load in a loop depend on
        // this reset.
        world.reset();
        world = std::make_unique<TestWorld>(test::CameraRigScene(managerFields, hubHook));
        ASSERT_TRUE(world->loaded());
        world->Step(1);  // the hub's init pass
    }
    CameraManager& manager() { return world->Find<CameraManager>("CameraManager"); }
    FreeLookCamera& freeLook() { return world->Find<FreeLookCamera>("FreeLook"); }
    GameManager& hub() { return world->Find<GameManager>("GameManager"); }
    Vec2 turnInput() { return {freeLook().xAxis.inputAxisValue, freeLook().yAxis.inputAxisValue}; }
    /// The input values of a drag of `pixels` this frame: DragDegreesPerPixel (0.2) per pixel at the
    /// rig's 300 degrees per second in a frame of 1/60 s.
    static Vec2 DragInput(Vec2 pixels) { return pixels * (0.2f / (300.0f / 60.0f)); }
    // One pixel is worth 0.2 / 5 = 0.04 of input, so a drag of (120, 20) pixels must read (4.8,
    // 0.8).
    void ExpectDragInput(Vec2 pixels, const char* what = "") {
        EXPECT_NEAR(turnInput().x, DragInput(pixels).x, 1e-5f) << what;
        EXPECT_NEAR(turnInput().y, DragInput(pixels).y, 1e-5f) << what;
    }
    // Only queues the event; the manager sees it in the next Step, so a test must step before it
    // checks the result.
    void Touch(int finger, TouchPhase phase, Vec2 position) {
        world->input().TouchEvent(finger, phase, position);
    }

    std::unique_ptr<TestWorld> world;
};

TEST_F(CameraManagerTest, InitBindsTheRigAndTheHeroAndCullsTheDetailLayerAt35Units) {
    // The manager can be set up from the hub's init list or, with InitFromGameManager off, by
    // itself. Both ways must leave the same bindings, and only the first enters it in the list.
    for (const bool throughHub : {true, false}) {
        SCOPED_TRACE(throughHub ? "through the init list" : "by itself before its first frame");
        Load(throughHub ? "" : R"(, "InitFromGameManager": false)");
        CameraManager& m = manager();
        EXPECT_EQ(hub().m_InitAllBehavior.size(), throughHub ? 1u : 0u);
        EXPECT_EQ(m.gameManager, &hub());
        EXPECT_EQ(m.Controller, &world->Find<PlayerInput>("Main_Player"));
        EXPECT_EQ(m.camera, &world->Find<Camera>("Main Camera"));
        ASSERT_EQ(m.CameraAnimators.size(), 1u);
        EXPECT_EQ(m.CameraAnimators[0], &world->Find<StateMachine>("FreeLook"));
        EXPECT_EQ(freeLook().xAxis.inputAxisName, "") << "the heading reads no named input";

        const Camera& camera = world->Find<Camera>("Main Camera");
        EXPECT_FLOAT_EQ(camera.CullDistance(CameraManager::kDetailLayer), 35.0f);
        // A sample of other layers, including the first and last of the 32, keeps the 500-unit
        // distance, so the shorter one applies to the detail layer alone.
        for (int layer : {0, 8, 10, 12, 31}) EXPECT_FLOAT_EQ(camera.CullDistance(layer), 500.0f) << layer;
    }
}

TEST_F(CameraManagerTest, TicksFromTheHubOnlyWhileActive) {
    Load();
    EXPECT_EQ(hub().m_TickUpdate.size(), 1u);
    world->Object("CameraManager").SetActive(false);
    EXPECT_EQ(hub().m_TickUpdate.size(), 0u);
    world->Object("CameraManager").SetActive(true);
    // Back to 1 and not 2: switching the object on again must register one tick, or the manager
    // would update twice a frame.
    EXPECT_EQ(hub().m_TickUpdate.size(), 1u);
}

// Screen 1280 pixels wide: the swipe zone starts right of 1280 / 2.5 = 512.
TEST_F(CameraManagerTest, SwipesTurnTheCameraOnlyInTheRightSixtyPercentAndLiftingStopsAtOnce) {
    Load();
    hub().Mobile = true;
    struct Step {
        const char* what;
        TouchPhase phase;
        Vec2 position;
        Vec2 expectedPixels;  // the movement whose input is in force
    };
    // Movement is measured from the finger's previous position, wherever that was. Crossing from
    // (500, 310) to (620, 330) counts the full 120 pixels, including the part left of 512, and
    // coming back from (400, 330) to (600, 320) gives (200, -10).
    const Step steps[] = {
        {"a finger goes down left of the zone", TouchPhase::Began, {300, 300}, {0, 0}},
        {"moving, still left of the boundary", TouchPhase::Moved, {500, 310}, {0, 0}},
        {"moving across it: turns from this frame", TouchPhase::Moved, {620, 330}, {120, 20}},
        {"held still: keeps turning at the last speed", TouchPhase::Stationary, {620, 330}, {120, 20}},
        {"moving back left of the boundary keeps the last input", TouchPhase::Moved, {400, 330}, {120, 20}},
        {"moving in the zone again", TouchPhase::Moved, {600, 320}, {200, -10}},
        {"lifted: stops at once", TouchPhase::Ended, {600, 320}, {0, 0}},
    };
    for (const Step& s : steps) {
        // A finger held still sends no event, so this row only steps a frame and checks that the
        // last input stays in force.
        if (s.phase != TouchPhase::Stationary) Touch(0, s.phase, s.position);
        world->Step(1);
        ExpectDragInput(s.expectedPixels, s.what);
    }
    world->Step(1);
    EXPECT_EQ(turnInput(), Vec2(0.0f)) << "no touches";
}

TEST_F(CameraManagerTest, ATouchOverTheUiNeverTurnsTheCameraAndALaterTouchOverridesAnEarlierOne) {
    Load();
    hub().Mobile = true;
    Touch(0, TouchPhase::Began, {1100, 100});  // on the Jump button
    Touch(1, TouchPhase::Began, {700, 400});
    world->Step(1);
    // The finger is far inside the swipe zone, so only the fact that it went down on the button
    // can keep it from turning the camera.
    Touch(0, TouchPhase::Moved, {1150, 150});
    world->Step(1);
    EXPECT_EQ(turnInput(), Vec2(0.0f)) << "the finger on the button moved";

    Touch(1, TouchPhase::Moved, {730, 410});
    world->Step(1);
    ExpectDragInput({30, 10});
    Touch(0, TouchPhase::Ended, {1150, 150});
    world->Step(1);
    ExpectDragInput({30, 10}, "a finger lifted over the button does not stop the swipe");

    Touch(2, TouchPhase::Began, {900, 400});
    // The new finger gets a frame of its own to go down, so that the next frame holds nothing but
    // the two movements.
    world->Step(1);
    Touch(1, TouchPhase::Moved, {740, 410});
    // Finger 1 moves by (10, 0) and finger 2 by (-20, -20). The expected (-20, -20) shows that the
    // later one replaces the earlier; adding them would give (-10, -20).
    Touch(2, TouchPhase::Moved, {880, 380});
    world->Step(1);
    ExpectDragInput({-20, -20}, "the later finger wins");
}

TEST_F(CameraManagerTest, WithoutControlThePlayerCannotTurnTheCameraButScriptsStillCan) {
    for (const bool mobile : {true, false}) {
        SCOPED_TRACE(mobile ? "touch" : "mouse");
        Load();
        hub().Mobile = mobile;
        // Mouse and finger make the same movement of (50, 20) in both passes, so one expectation
        // fits either mode. Counting both sources together would give (100, 40) and fail.
        world->input().MouseButton(CameraManager::kMiddleMouseButton, true);
        world->input().MouseMove({100, 100});
        Touch(0, TouchPhase::Began, {700, 300});
        world->Step(1);
        world->input().MouseMove({150, 120});
        Touch(0, TouchPhase::Moved, {750, 320});
        world->Step(1);
        ExpectDragInput({50, 20}, "in proportion to the movement in pixels");

        hub().SetControlls(false);
        world->input().MouseMove({200, 140});
        Touch(0, TouchPhase::Moved, {800, 340});
        world->Step(1);
        EXPECT_EQ(turnInput(), Vec2(0.0f));
        // The heading is set directly instead of through the axis input, so losing the controls
        // does not block it.
        manager().CameraRotateTo(90.0f);
        world->Step(1);
        EXPECT_FLOAT_EQ(freeLook().xAxis.value, 90.0f);
    }
}

TEST_F(CameraManagerTest, TheMouseTurnsTheCameraOnlyWhileTheMiddleButtonIsHeld) {
    Load();
    world->input().MouseMove({100, 100});
    world->Step(1);
    world->input().MouseMove({140, 90});
    world->Step(1);
    EXPECT_EQ(turnInput(), Vec2(0.0f)) << "no button held";
    world->input().MouseButton(CameraManager::kMiddleMouseButton, true);
    // The press and the movement arrive in the same frame, and the movement already counts,
    // measured from (140, 90), where the mouse was before the button went down.
    world->input().MouseMove({180, 80});
    world->Step(1);
    ExpectDragInput({40, -10});
    world->input().MouseButton(CameraManager::kMiddleMouseButton, false);
    world->Step(1);
    EXPECT_EQ(turnInput(), Vec2(0.0f));
}

TEST_F(CameraManagerTest, ShakePlaysHitCameraOnEachListedAnimatorOnce) {
    Load();
    StateMachine& animator = world->Find<StateMachine>("FreeLook");
    // The rig's animator was already bound during init, so adding it again and adding null must
    // both leave the list at one entry.
    manager().AddCameraAnimator(&animator);
    manager().AddCameraAnimator(nullptr);
    EXPECT_EQ(manager().CameraAnimators.size(), 1u) << "already present";

    manager().Shake();
    world->Step(1);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("HitCamera"));
    // 30 frames are half a second, by which time the animator has returned to Idle without a
    // further call.
    world->Step(30);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Idle")) << "the hit animation ends";
}

TEST_F(CameraManagerTest, EventHooksReachTheCameraOperationsByName) {
    // The calls run in list order, which the blend checks depend on: BlendModeChange sets Linear
    // with 3 s, then Change_Blend_Speed replaces only the duration, leaving Linear with 0.75 s.
    // The hook has already run when Load returns, so no extra step is needed.
    Load("", R"([
        { "target": { "object": "manager", "component": "CameraManager" }, "operation": "BlendModeChange",
          "args": [ { "style": "Linear", "duration": 3 } ] },
        { "target": { "object": "manager", "component": "CameraManager" }, "operation": "Change_Blend_Speed",
          "args": [ 0.75 ] },
        { "target": { "object": "manager", "component": "CameraManager" }, "operation": "CameraRotateTo",
          "args": [ -45 ] },
        { "target": { "object": "manager", "component": "CameraManager" }, "operation": "Switch_Cam",
          "args": [ true ] },
        { "target": { "object": "manager", "component": "CameraManager" }, "operation": "Enable_reCentring",
          "args": [ true ] } ])");
    const BlendDefinition& blend = world->Find<CameraBrain>("Main Camera").defaultBlend;
    EXPECT_EQ(blend.style, BlendStyle::Linear);
    EXPECT_FLOAT_EQ(blend.duration, 0.75f);
    EXPECT_FLOAT_EQ(freeLook().xAxis.value, -45.0f);
    EXPECT_TRUE(world->Object("FixedCam").activeSelf());
    EXPECT_TRUE(freeLook().yAxisRecentering.enabled);
    manager().Switch_Cam(false);
    EXPECT_FALSE(world->Object("FixedCam").activeSelf());
}

TEST_F(CameraManagerTest, AMissingRigIsReportedOnceAndNothingFails) {
    world.reset();  // engines nest: the old one must be gone before the next one starts
    world = std::make_unique<TestWorld>(R"({"format": 1, "objects": [
        { "id": "hub", "name": "GameManager", "components": [ { "type": "GameManager" } ] },
        { "name": "CameraManager", "components": [ { "type": "CameraManager" } ] } ]})");
    ASSERT_TRUE(world->loaded());
    // Several frames pass before the direct calls so that a message repeated on each tick would
    // push the count below above 1.
    world->Step(3);
    // These calls need an animator, the free-look rig and the camera brain in turn, none of which
    // this scene has, and they must return without an error being logged.
    manager().Shake();
    manager().CameraRotateTo(10.0f);
    manager().Change_Blend_Speed(1.0f);
    world->Step(1);
    EXPECT_EQ(world->log().Count("CameraManager on CameraManager: MainCamera is not set"), 1u);
    EXPECT_TRUE(world->log().Contains("CameraManager on CameraManager: CameraBrain is not set"));
    EXPECT_FALSE(world->log().ContainsSubstring(" failed"));
}

}  // namespace
}  // namespace hw
