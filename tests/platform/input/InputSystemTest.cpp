/*
 * Pins down how an InputSystem turns raw events into per-frame state. Each test builds its own
 * instance, feeds it events, calls BeginFrame with a rising frame number and then reads buttons,
 * touches, axes, pointer or screen size. Feeds are queued, so a getter changes its answer at the
 * next BeginFrame, and changes that do not fit into one frame are carried into later ones. Most
 * groups are table-driven: a row lists what is fed before each frame and the text or number
 * expected after it.
 */
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace hw {
namespace {

// ---------------------------------------------------------------------------------------------------
// Edges of every kind of button: held / went down / went up per frame.

struct ButtonFeed {
    const char* name;
    // True presses and false releases, so one script of presses and releases can drive any source.
    std::function<void(InputSystem&, bool)> change;
    // Returns the state in the letters of Edges, read through the getters that belong to this
    // source.
    std::function<std::string(const InputSystem&)> read;
};

// Packs the three flags into letters so that one comparison checks them together: a fresh press
// reads "hd", a continued hold "h", a release "u" and a free button an empty string. The first
// operand has to be a std::string, because adding two character pointers would not compile.
std::string Edges(bool held, bool down, bool up) {
    return std::string(held ? "h" : "") + (down ? "d" : "") + (up ? "u" : "");
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its rows run through the same cases, which holds keys, mouse buttons, on-screen
// buttons and key-routed buttons to one edge behaviour.
const std::vector<ButtonFeed>& ButtonFeeds() {
    static const std::vector<ButtonFeed> feeds = {
        {"key", [](InputSystem& in, bool down) { down ? in.KeyDown(KeyCode::K) : in.KeyUp(KeyCode::K); },
         [](const InputSystem& in) {
             return Edges(in.GetKey(KeyCode::K), in.GetKeyDown(KeyCode::K), in.GetKeyUp(KeyCode::K));
         }},
        {"mouse button", [](InputSystem& in, bool down) { in.MouseButton(1, down); },
         [](const InputSystem& in) {
             return Edges(in.GetMouseButton(1), in.GetMouseButtonDown(1), in.GetMouseButtonUp(1));
         }},
        {"on-screen button",
         [](InputSystem& in, bool down) {
             down ? in.virtualControls().Press("Jump") : in.virtualControls().Release("Jump");
         },
         [](const InputSystem& in) {
             const VirtualControls& v = in.virtualControls();
             return Edges(v.GetButton("Jump"), v.GetButtonDown("Jump"), v.GetButtonUp("Jump"));
         }},
        {"key routed to a virtual button",
         [](InputSystem& in, bool down) { down ? in.KeyDown(KeyCode::J) : in.KeyUp(KeyCode::J); },
         [](const InputSystem& in) {
             // The press goes in as the key J but is read back as "Fire1", so this row also
             // depends on the default binding between the two.
             const VirtualControls& v = in.virtualControls();
             return Edges(v.GetButton("Fire1"), v.GetButtonDown("Fire1"), v.GetButtonUp("Fire1"));
         }},
    };
    return feeds;
}

TEST(InputButtons, ReportEachChangeInItsOwnFrame) {
    // Each string of `feeds` is what happens before one frame: '+' press, '-' release.
    struct Case {
        // Printed together with the feed's name and the frame number when a check fails.
        const char* name;
        std::vector<const char*> feeds;
        // Holds one entry per frame and must be as long as `feeds`, because the loop indexes both
        // with the same counter and checks no bounds.
        std::vector<const char*> expected;
    };
    // A press and its release never share a frame, so a quick tap takes two. With "+-" before
    // frame 1, frame 1 reads "hd" and the release is carried to frame 2 as "u". In the merging row
    // five taps still give only two visible ones, so the backlog stays short and the button ends
    // released.
    const Case cases[] = {
        {"held across frames", {"+", "", "-", ""}, {"hd", "h", "u", ""}},
        {"press and release between two frames", {"+-", "", ""}, {"hd", "u", ""}},
        {"release and press again between two frames", {"+", "-+", "", "-"}, {"hd", "u", "hd", "u"}},
        {"two taps between two frames", {"+-+-", "", "", "", ""}, {"hd", "u", "hd", "u", ""}},
        {"a tap queues behind a carried release", {"+-", "+-", "", "", ""}, {"hd", "u", "hd", "u", ""}},
        {"taps faster than frames merge into two, ending released",
         {"+-+-+-+-+-", "", "", "", ""},
         {"hd", "u", "hd", "u", ""}},
        {"a second press of a held button is ignored", {"+", "+", "-", ""}, {"hd", "h", "u", ""}},
        {"a release of a free button is ignored", {"-", "+", ""}, {"", "hd", "h"}},
    };
    for (const ButtonFeed& feed : ButtonFeeds()) {
        for (const Case& c : cases) {
            // A fresh instance per row keeps a held button or a carried release from leaking into
            // the next row.
            InputSystem input;
            for (std::size_t frame = 0; frame < c.feeds.size(); ++frame) {
                // Walks the characters up to the terminating zero; an empty string feeds nothing,
                // yet the frame below still begins and is checked.
                for (const char* change = c.feeds[frame]; *change; ++change)
                    feed.change(input, *change == '+');
                // Frames are numbered from 1 while the table is indexed from 0.
                input.BeginFrame(static_cast<int>(frame) + 1);
                EXPECT_EQ(feed.read(input), c.expected[frame])
                    << feed.name << ": " << c.name << ", frame " << frame + 1;
            }
        }
    }
}

TEST(InputButtons, FeedsWaitForTheNextFrame) {
    InputSystem input;
    input.BeginFrame(1);
    // Fed after frame 1 has begun, so both presses belong to frame 2 and must stay invisible until
    // then.
    input.KeyDown(KeyCode::Escape);
    input.virtualControls().Press("Pause");
    EXPECT_FALSE(input.GetKey(KeyCode::Escape));
    EXPECT_FALSE(input.virtualControls().GetButtonDown("Pause"));
    input.BeginFrame(2);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.virtualControls().GetButtonDown("Pause"));
}

TEST(InputButtons, ReleaseAllLetsGoOfKeysAndButtons) {
    InputSystem input;
    input.KeyDown(KeyCode::W);
    input.MouseButton(0, true);
    input.BeginFrame(1);
    // Called with no release events for W or the mouse button. The releases still show up as
    // ordinary up edges in frame 2, so code waiting for GetKeyUp is not left hanging.
    input.ReleaseAll();
    input.BeginFrame(2);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    // W had been pushing the vertical axis to 1, so this shows that the axis lets go together with
    // the key.
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
    input.KeyDown(KeyCode::W);  // the key state was reset, so a new press counts
    input.BeginFrame(3);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
}

TEST(InputButtons, OutOfRangeButtonsReadAsFree) {
    InputSystem input;
    // The count itself is the first index past the end. Together with -1 and KeyCode::None this
    // covers feeds that must be dropped without touching any state.
    input.MouseButton(InputSystem::kMouseButtonCount, true);
    input.MouseButton(-1, true);
    input.KeyDown(KeyCode::None);
    input.BeginFrame(1);
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_FALSE(input.GetMouseButton(InputSystem::kMouseButtonCount));
    EXPECT_FALSE(input.GetKey(KeyCode::None));
    // Reads use the same limits as feeds: a key value at the count gives false instead of indexing
    // past the end.
    EXPECT_FALSE(input.GetKey(static_cast<KeyCode>(kKeyCodeCount)));
}

// ---------------------------------------------------------------------------------------------------
// Touches

std::string Describe(const Touch& t) {
    // Gives finger, phase, position and delta as in "3 Moved @110,95 d10,-5". The casts drop
    // fractions, so the tests below use whole-number coordinates.
    return std::to_string(t.fingerId) + " " + TouchPhaseName(t.phase) + " @" +
           std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y)) + " d" +
           std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
           std::to_string(static_cast<int>(t.deltaPosition.y));
}

std::string DescribeTouches(const InputSystem& input) {
    std::string text;
    // Joins the touches in list order with " | ", so a comparison also checks order and count. No
    // touches give an empty string.
    for (const Touch& t : input.touches()) text += (text.empty() ? "" : " | ") + Describe(t);
    return text;
}

TEST(InputTouches, PhasesAndDeltasOverTheLifeOfATouch) {
    InputSystem input;
    // The steps share one InputSystem and build on each other, so their order matters: every delta
    // is measured from the position the previous step left.
    struct Step {
        std::function<void(InputSystem&)> feed;
        const char* expected;
    };
    const Step steps[] = {
        {[](InputSystem& in) {
             // A touch has no earlier position when it begins, so its delta is zero.
             in.TouchEvent(3, TouchPhase::Began, {100, 100});
         },
         "3 Began @100,100 d0,0"},
        {[](InputSystem&) {}, "3 Stationary @100,100 d0,0"},
        {[](InputSystem& in) {
             // From 100,100 to 110,95 gives the delta 10,-5.
             in.TouchEvent(3, TouchPhase::Moved, {110, 95});
         },
         "3 Moved @110,95 d10,-5"},
        {[](InputSystem& in) {
             // Moving to the same spot still counts as Moved, with a zero delta. The phase follows
             // the event, not the distance.
             in.TouchEvent(3, TouchPhase::Moved, {110, 95});
         },
         "3 Moved @110,95 d0,0"},
        {[](InputSystem& in) {
             // Three events collapse into one frame. The delta runs from the last reported
             // position, 110,95, to the final one, 130,100, giving 20,5. The Stationary event in
             // between must not hide the movement.
             in.TouchEvent(3, TouchPhase::Moved, {120, 95});
             in.TouchEvent(3, TouchPhase::Stationary, {120, 95});
             in.TouchEvent(3, TouchPhase::Moved, {130, 100});
         },
         "3 Moved @130,100 d20,5"},
        {[](InputSystem&) {}, "3 Stationary @130,100 d0,0"},
        {[](InputSystem& in) {
             // The end carries a position of its own, so the last step from 130 to 131 is still
             // reported as a delta of 1. The touch stays listed for this frame and is gone in the
             // next.
             in.TouchEvent(3, TouchPhase::Ended, {131, 100});
         },
         "3 Ended @131,100 d1,0"},
        {[](InputSystem&) {}, ""},
    };
    int frame = 0;
    for (const Step& step : steps) {
        step.feed(input);
        input.BeginFrame(++frame);
        EXPECT_EQ(DescribeTouches(input), step.expected) << "frame " << frame;
    }
}

TEST(InputTouches, ChangesBetweenTwoFramesAreNeverLost) {
    using Feed = std::function<void(InputSystem&)>;
    struct Case {
        const char* name;
        // Must have as many entries as `expected`; rows pad with `none` to watch what is carried
        // into later frames.
        std::vector<Feed> feeds;  // one per frame
        std::vector<const char*> expected;
    };
    const Feed none = [](InputSystem&) {};
    const Case cases[] = {
        {"begin and move report the begin at the last position",
         {[](InputSystem& in) {
             // The move folds into the begin: the phase stays Began, the position becomes 40,10
             // and the delta stays zero because no earlier frame showed this touch.
             in.TouchEvent(0, TouchPhase::Began, {10, 10});
             in.TouchEvent(0, TouchPhase::Moved, {40, 10});
         }},
         {"0 Began @40,10 d0,0"}},
        {"a tap within one frame begins, then ends next frame",
         {[](InputSystem& in) {
              // Both events arrive before frame 1. The begin is shown first at its own position,
              // and the end waits for frame 2, where 10 to 12 gives the delta 2,0.
              in.TouchEvent(0, TouchPhase::Began, {10, 10});
              in.TouchEvent(0, TouchPhase::Ended, {12, 10});
          },
          none, none},
         {"0 Began @10,10 d0,0", "0 Ended @12,10 d2,0", ""}},
        {"lifting and touching again ends first, begins next frame",
         {[](InputSystem& in) {
              in.TouchEvent(0, TouchPhase::Began, {10, 10});
          },
          [](InputSystem& in) {
              // An end without a position keeps the last known one, hence 10,10 in frame 2. The
              // new begin and its move wait behind that end and appear merged in frame 3 at
              // 510,300, with no delta across the jump from the old touch.
              in.TouchEvent(0, TouchPhase::Ended);
              in.TouchEvent(0, TouchPhase::Began, {500, 300});
              in.TouchEvent(0, TouchPhase::Moved, {510, 300});
          },
          none, none},
         {"0 Began @10,10 d0,0", "0 Ended @10,10 d0,0", "0 Began @510,300 d0,0",
          "0 Stationary @510,300 d0,0"}},
        {"a move of a finger that is not down begins it",
         {[](InputSystem& in) {
              // Without this rule a finger whose begin was missed would stay invisible until it
              // was lifted.
              in.TouchEvent(0, TouchPhase::Moved, {900, 300});
          },
          none},
         {"0 Began @900,300 d0,0", "0 Stationary @900,300 d0,0"}},
        {"an end of a finger that is not down is ignored",
         {[](InputSystem& in) {
             // Nothing was begun, so there is nothing to end and no touch may appear.
             in.TouchEvent(0, TouchPhase::Ended, {1, 1});
         }},
         {""}},
        {"a cancelled touch shows for one frame",
         {[](InputSystem& in) {
              in.TouchEvent(0, TouchPhase::Began, {10, 10});
          },
          [](InputSystem& in) { in.TouchEvent(0, TouchPhase::Canceled); }, none},
         {"0 Began @10,10 d0,0", "0 Canceled @10,10 d0,0", ""}},
        {"taps faster than frames merge into two, ending lifted",
         {[](InputSystem& in) {
              // Tap n begins at 10n and moves to 10n + 5. The first two show up at 5 and 15, each
              // with a begin frame and an end frame; the positions of the later three, 25, 35 and
              // 45, never appear.
              for (int tap = 0; tap < 5; ++tap) {
                  in.TouchEvent(0, TouchPhase::Began, {10.0f * tap, 0});
                  in.TouchEvent(0, TouchPhase::Moved, {10.0f * tap + 5, 0});
                  in.TouchEvent(0, TouchPhase::Ended);
              }
          },
          none, none, none, none},
         {"0 Began @5,0 d0,0", "0 Ended @5,0 d0,0", "0 Began @15,0 d0,0", "0 Ended @15,0 d0,0", ""}},
        {"a move after the end in the same frame is stale",
         {[](InputSystem& in) {
              in.TouchEvent(0, TouchPhase::Began, {10, 10});
          },
          [](InputSystem& in) {
              // The end fixes the touch at 20,10. The later move must neither shift it to 90,90
              // nor begin a new touch, although a move of a lifted finger would do that in a later
              // frame.
              in.TouchEvent(0, TouchPhase::Ended, {20, 10});
              in.TouchEvent(0, TouchPhase::Moved, {90, 90});
          },
          none},
         {"0 Began @10,10 d0,0", "0 Ended @20,10 d10,0", ""}},
    };
    for (const Case& c : cases) {
        InputSystem input;
        for (std::size_t frame = 0; frame < c.feeds.size(); ++frame) {
            c.feeds[frame](input);
            input.BeginFrame(static_cast<int>(frame) + 1);
            EXPECT_EQ(DescribeTouches(input), c.expected[frame]) << c.name << ", frame " << frame + 1;
        }
    }
}

TEST(InputTouches, KeepTheOrderOfFirstAppearance) {
    // Finger 5 comes before finger 2, so the order can't be explained by sorting on the id.
    InputSystem input;
    input.TouchEvent(5, TouchPhase::Began, {1, 1});
    input.TouchEvent(2, TouchPhase::Began, {2, 2});
    input.BeginFrame(1);
    // Asserted rather than expected, since the lookups below make no sense with another count.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 5);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);

    input.TouchEvent(2, TouchPhase::Moved, {3, 3});  // moving does not reorder
    input.TouchEvent(5, TouchPhase::Ended);
    input.BeginFrame(2);
    // Finger 5 was still listed as ended in frame 2. Touching again counts as a new appearance, so
    // it goes behind finger 2.
    input.TouchEvent(5, TouchPhase::Began, {4, 4});
    input.BeginFrame(3);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    EXPECT_EQ(input.GetTouch(1).fingerId, 5);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    // An index past the end or below zero yields a touch with finger id -1 rather than failing.
    EXPECT_EQ(input.GetTouch(2).fingerId, -1);
    EXPECT_EQ(input.GetTouch(-1).fingerId, -1);
}

TEST(InputTouches, ReleaseAllCancelsEveryTouchEvenOneJustBegun) {
    InputSystem input;
    input.TouchEvent(0, TouchPhase::Began, {1, 1});
    input.BeginFrame(1);
    // Not yet shown by any frame when ReleaseAll runs. It must still get its Began in frame 2
    // before its Canceled in frame 3, so a reader never sees a cancel without a begin.
    input.TouchEvent(1, TouchPhase::Began, {2, 2});
    input.ReleaseAll();
    input.BeginFrame(2);
    EXPECT_EQ(DescribeTouches(input), "0 Canceled @1,1 d0,0 | 1 Began @2,2 d0,0");
    input.BeginFrame(3);
    EXPECT_EQ(DescribeTouches(input), "1 Canceled @2,2 d0,0");
    input.BeginFrame(4);
    EXPECT_EQ(input.touchCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// The engine's axes

TEST(InputAxes, HorizontalAndVerticalFromKeys) {
    struct Case {
        const char* name;
        // Keys pressed before the single frame of the row.
        std::vector<KeyCode> held;
        float horizontal;
        float vertical;
    };
    // Keys of one axis combine to -1, 0 or 1: A with D gives 0, and D with the right arrow gives
    // 1. The values are exact, so they are compared without a tolerance.
    const Case cases[] = {
        {"nothing held", {}, 0, 0},
        {"D", {KeyCode::D}, 1, 0},
        {"A", {KeyCode::A}, -1, 0},
        {"left arrow", {KeyCode::LeftArrow}, -1, 0},
        {"opposite keys cancel", {KeyCode::A, KeyCode::D}, 0, 0},
        {"both keys of one direction give 1, not 2", {KeyCode::D, KeyCode::RightArrow}, 1, 0},
        {"W and up arrow", {KeyCode::W, KeyCode::UpArrow}, 0, 1},
        {"S with D", {KeyCode::S, KeyCode::D}, 1, -1},
        {"unbound keys move nothing", {KeyCode::Q, KeyCode::Space}, 0, 0},
    };
    for (const Case& c : cases) {
        InputSystem input;
        for (KeyCode key : c.held) input.KeyDown(key);
        input.BeginFrame(1);
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.horizontal) << c.name;
        EXPECT_EQ(input.GetAxisRaw("Vertical"), c.vertical) << c.name;
        // After one frame the smoothed-sounding getter must already give the full raw value.
        EXPECT_EQ(input.GetAxis("Horizontal"), c.horizontal) << c.name << " (no smoothing)";
    }
}

TEST(InputAxes, MouseAxesFollowThisFramesMovement) {
    InputSystem input;
    input.MouseMove({400, 300});
    input.BeginFrame(1);
    EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0.0f) << "the first position is no movement";
    EXPECT_EQ(input.mousePosition(), glm::vec2(400, 300));

    // Two moves in one frame add up to the distance from the last frame's position: 400,300 to
    // 430,280 is 30,-20. The axes report a tenth of that, 3 and -2, while mouseDelta keeps the
    // unscaled distance.
    input.MouseMove({410, 290});
    input.MouseMove({430, 280});
    input.BeginFrame(2);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -2.0f);
    EXPECT_EQ(input.mouseDelta(), glm::vec2(30, -20));

    // Without new movement the delta falls back to zero but the position stays.
    input.BeginFrame(3);
    EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(430, 280));
}

TEST(InputAxes, ScrollWheelSumsOneFrame) {
    InputSystem input;
    // Unlike positions, where the last one counts, wheel steps add up: 1.5 + 0.5 = 2. The sum
    // belongs to one frame and starts again from zero in the next.
    input.MouseScroll(1.5f);
    input.MouseScroll(0.5f);
    input.BeginFrame(1);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse ScrollWheel"), 2.0f);
    EXPECT_FLOAT_EQ(input.mouseScrollDelta(), 2.0f);
    input.BeginFrame(2);
    EXPECT_EQ(input.GetAxisRaw("Mouse ScrollWheel"), 0.0f);
}

TEST(InputAxes, OverrideWinsAndGamepadFillsInWhenKeysAreIdle) {
    InputSystem input;
    // Set once and never repeated; the last check of this test relies on the value still being
    // there in frame 5.
    input.SetGamepadAxis("Horizontal", 0.25f);
    input.BeginFrame(1);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.25f);

    input.KeyDown(KeyCode::A);
    input.BeginFrame(2);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -1.0f) << "a held key wins over the stick";

    // A is still held here and would give -1, so 0.5 proves that the override ranks above the
    // keys.
    input.SetAxisOverride("Horizontal", 0.5f);
    input.BeginFrame(3);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.5f);
    input.BeginFrame(4);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.5f) << "an override stays until cleared";

    // Both the override and the held key have to go before the gamepad value 0.25 can show through
    // again.
    input.ClearAxisOverride("Horizontal");
    input.KeyUp(KeyCode::A);
    input.BeginFrame(5);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.25f);
}

TEST(InputAxes, UnknownAxisReadsZeroAndIsReportedOnce) {
    InputSystem input;
    // Has to exist before the first unknown name is used, so that the message lands in the
    // capture.
    LogCapture capture;
    input.BeginFrame(1);
    EXPECT_EQ(input.GetAxisRaw("Horizontol"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizontol"), 0.0f);
    // Third use of the same wrong name, this time by a write. Reads and writes share the one
    // report, so the count below stays 1 and a per-frame read can't flood the log.
    input.SetAxisOverride("Horizontol", 1.0f);
    EXPECT_EQ(
        capture.Count("Input: unknown axis \"Horizontol\" (known: Horizontal, Vertical, Mouse X, Mouse Y, "
                      "Mouse ScrollWheel)"),
        1u);
}

// ---------------------------------------------------------------------------------------------------
// Primary pointer and screen

TEST(InputPointer, MouseLeftButtonWithoutTouches) {
    InputSystem input;
    input.MouseMove({50, 60});
    input.MouseButton(1, true);
    input.BeginFrame(1);
    EXPECT_FALSE(input.primaryPointerHeld()) << "only the left button is the primary pointer";
    input.MouseButton(0, true);
    input.BeginFrame(2);
    EXPECT_TRUE(input.primaryPointerDown());
    EXPECT_TRUE(input.primaryPointerHeld());
    EXPECT_EQ(input.primaryPointerPosition(), glm::vec2(50, 60));
    input.MouseButton(0, false);
    input.BeginFrame(3);
    EXPECT_TRUE(input.primaryPointerUp());
    EXPECT_FALSE(input.primaryPointerHeld());
}

TEST(InputPointer, FirstTouchWinsOverTheMouse) {
    InputSystem input;
    input.MouseMove({5, 5});
    input.MouseButton(0, true);
    // Finger 7 is listed first and therefore becomes the pointer, even though finger 8 and the
    // held mouse button are active as well.
    input.TouchEvent(7, TouchPhase::Began, {300, 200});
    input.TouchEvent(8, TouchPhase::Began, {900, 100});
    input.BeginFrame(1);
    EXPECT_EQ(input.primaryPointerPosition(), glm::vec2(300, 200));
    EXPECT_TRUE(input.primaryPointerDown());
    EXPECT_TRUE(input.primaryPointerHeld());

    input.TouchEvent(7, TouchPhase::Moved, {320, 200});
    input.BeginFrame(2);
    EXPECT_EQ(input.primaryPointerPosition(), glm::vec2(320, 200));
    EXPECT_FALSE(input.primaryPointerDown());
    EXPECT_TRUE(input.primaryPointerHeld());

    // Both fingers end in the same frame, so no second touch can take over. The ended touch still
    // counts as the pointer in frame 3, giving an up edge although the mouse button is held.
    input.TouchEvent(7, TouchPhase::Ended);
    input.TouchEvent(8, TouchPhase::Ended);
    input.BeginFrame(3);
    EXPECT_TRUE(input.primaryPointerUp());
    EXPECT_FALSE(input.primaryPointerHeld());

    input.BeginFrame(4);  // no touches left: the held mouse button is the pointer again
    EXPECT_TRUE(input.primaryPointerHeld());
    EXPECT_EQ(input.primaryPointerPosition(), glm::vec2(5, 5));
}

TEST(InputScreen, SizeChangesAtTheNextFrameAndRejectsEmptySizes) {
    InputSystem input;
    EXPECT_EQ(input.screenWidth(), InputSystem::kDefaultScreenWidth);
    EXPECT_EQ(input.screenHeight(), InputSystem::kDefaultScreenHeight);
    // Takes effect at BeginFrame like the other feeds, so the size can't change halfway through a
    // frame.
    input.SetScreenSize(1920, 1080);
    EXPECT_EQ(input.screenWidth(), InputSystem::kDefaultScreenWidth);
    input.BeginFrame(1);
    EXPECT_EQ(input.screenWidth(), 1920);
    EXPECT_EQ(input.screenHeight(), 1080);
    // One bad side rejects the whole pair: neither the valid height 600 nor the valid width 800 is
    // taken over, and 1920 by 1080 stays.
    input.SetScreenSize(0, 600);
    input.SetScreenSize(800, -1);
    input.BeginFrame(2);
    EXPECT_EQ(input.screenWidth(), 1920);
    EXPECT_EQ(input.screenHeight(), 1080);
    EXPECT_EQ(input.frame(), 2);
}

}  // namespace
}  // namespace hw
