/*
 * Checks the static Input and VirtualInput calls, which forward to the InputSystem of the current
 * engine. Without an engine they must answer with empty values and swallow whatever is fed to
 * them. While an Engine object exists they must reach exactly its InputSystem, and once it is
 * destroyed they must read empty again.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace hw {
namespace {

// The facade reads the current engine's input; these tests start with no engine running.
class InputFacade : public ::testing::Test {
protected:
    // An engine left over from another test would make the empty-state checks read real input, so
    // the test stops here instead.
    void SetUp() override { ASSERT_FALSE(Engine::HasCurrent()); }
};

TEST_F(InputFacade, WithoutAnInstanceEverythingReadsEmpty) {
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touches().empty());
    // Finger id -1 marks "no such touch", the same answer an InputSystem gives for an index out of
    // range.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_FALSE(Input::primaryPointerHeld());
    EXPECT_EQ(Input::screenWidth(), InputSystem::kDefaultScreenWidth);
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputFacade, TheEmptyInstanceIgnoresFeeds) {
    // Writers that run before the engine exists (or after it is gone) must not pile up events.
    Input::system().KeyDown(KeyCode::Space);
    Input::system().TouchEvent(0, TouchPhase::Began, {1, 1});
    Input::system().virtualControls().Press("Jump");
    Input::system().virtualControls().SetAxis("Horizontal", 1.0f);
    // Beginning a frame is what would make queued events visible, so the reads below prove that
    // the feeds were dropped and not merely waiting.
    Input::system().BeginFrame(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputFacade, ReadsTheCurrentEnginesInputUntilTheEngineEnds) {
    {
        // The inner scope decides when the engine is destroyed, so the checks after it run without
        // one.
        Engine engine;
        InputSystem& input = engine.GetSystem<InputSystem>();
        // Compares addresses: the facade must hand out the engine's own object, not a copy whose
        // feeds would go nowhere.
        EXPECT_EQ(&Input::system(), &input);
        input.KeyDown(KeyCode::Escape);
        input.virtualControls().Press("Fire1");
        input.TouchEvent(4, TouchPhase::Began, {640, 360});
        input.BeginFrame(1);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
        EXPECT_TRUE(VirtualInput::GetButtonDown("Fire1"));
        EXPECT_TRUE(VirtualInput::GetButtonDown("Pause")) << "Escape is bound to Pause";
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
        EXPECT_EQ(Input::primaryPointerPosition(), glm::vec2(640, 360));
    }
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "an ended engine's input is no longer current";
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace hw
