/*
 * Checks the text format for scripted input, one JSON object to a line, and its replay into the
 * input system. The parsing tests pin the error messages with their source name and line number,
 * the cutting of long error lists, and what is accepted besides events. The replay tests attach a
 * parsed script and begin frames one by one to see in which frame an event shows. The last test
 * feeds a single frame by hand, with no script attached.
 */
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/input/InputSystem.h"

namespace hw {
namespace {

// Parses text that has to be rejected and returns the message. Text that is accepted by mistake is
// reported here along with its content. The check is an EXPECT because gtest's fatal ASSERT works
// only in functions that return void.
std::string ParseError(const std::string& text) {
    std::string error;
    // The name is just a label for the messages; the text comes from memory and no such file is
    // opened.
    const std::optional<InputScript> script = InputScript::Parse(text, "run.jsonl", &error);
    EXPECT_FALSE(script.has_value()) << text;
    return error;
}

TEST(InputScriptParse, ReportsEachProblemWithItsLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Messages are compared whole, so a change of wording in the parser has to be made here too.
    // Some rows also settle which problem is named when a line has more than one: with "axsi" the
    // line has no valid input either, but the unknown field is what gets reported, since that
    // points at the typing mistake. The overflow row gives column 24, where the number 1e999
    // starts. The last row has two bad lines after a good one and expects both, joined by a
    // newline with none at the end.
    const Case cases[] = {
        {"line numbers count comments and blank lines",
         "# warm-up\n\n// then\n{\"frame\": 2, \"key\": \"Esc\", \"down\": true}",
         "run.jsonl:4: unknown key \"Esc\""},
        {"not an object", "[1, 2]", "run.jsonl:1: expected a JSON object"},
        {"unknown field", R"({"frame": 1, "axis": "Horizontal", "value": 1, "speed": 2})",
         "run.jsonl:1: unknown field \"speed\""},
        {"misspelt input", R"({"frame": 1, "axsi": "Horizontal", "value": 1})",
         "run.jsonl:1: unknown field \"axsi\""},
        {"no input", R"({"frame": 1})",
         "run.jsonl:1: no input on this line: expected one of \"axis\", \"button\", \"touch\", \"key\", "
         "\"mouse\", "
         "\"scroll\", \"screen\""},
        {"two inputs", R"({"frame": 1, "axis": "Horizontal", "value": 1, "button": "Jump", "down": true})",
         "run.jsonl:1: \"axis\" and \"button\" on one line: one input per line"},
        {"a field given twice", R"({"frame": 1, "scroll": 1, "frame": 9})",
         "run.jsonl:1: field \"frame\" given twice"},
        {"a field given twice inside mouse", R"({"frame": 1, "mouse": {"x": 1, "y": 2, "x": 3}})",
         "run.jsonl:1: field \"x\" given twice"},
        {"a number too large", R"({"frame": 1, "scroll": 1e999})",
         "run.jsonl:1: invalid JSON at column 24: number overflow parsing '1e999'"},
        {"missing frame", R"({"axis": "Horizontal", "value": 1})", "run.jsonl:1: missing \"frame\""},
        {"frame 0", R"({"frame": 0, "scroll": 1})",
         "run.jsonl:1: \"frame\" must be a whole number of at least 1"},
        {"fractional frame", R"({"frame": 1.5, "scroll": 1})",
         "run.jsonl:1: \"frame\" must be a whole number of at least 1"},
        {"frame as text", R"({"frame": "3", "scroll": 1})",
         "run.jsonl:1: \"frame\" must be a whole number of at least 1"},
        {"value as text", R"({"frame": 1, "axis": "Horizontal", "value": "1"})",
         "run.jsonl:1: \"value\" must be a number between -1e30 and 1e30"},
        {"missing value", R"({"frame": 1, "axis": "Horizontal"})", "run.jsonl:1: missing \"value\""},
        {"empty axis name", R"({"frame": 1, "axis": "", "value": 1})",
         "run.jsonl:1: \"axis\" must be a non-empty string"},
        {"button without state", R"({"frame": 1, "button": "Jump"})",
         "run.jsonl:1: needs \"down\" (true or false) or \"tap\" (true)"},
        {"down as number", R"({"frame": 1, "button": "Jump", "down": 1})",
         "run.jsonl:1: \"down\" must be true or false"},
        {"tap false", R"({"frame": 1, "key": "A", "tap": false})", "run.jsonl:1: \"tap\" must be true"},
        {"down and tap", R"({"frame": 1, "key": "A", "tap": true, "down": true})",
         "run.jsonl:1: \"down\" and \"tap\" together: use one"},
        {"key as number", R"({"frame": 1, "key": 27, "down": true})",
         "run.jsonl:1: \"key\" must be a key name such as \"Escape\" or \"A\""},
        {"unknown phase", R"({"frame": 1, "touch": 0, "phase": "Pressed", "x": 1, "y": 1})",
         "run.jsonl:1: \"phase\" must be one of \"Began\", \"Moved\", \"Stationary\", \"Ended\", "
         "\"Canceled\", "
         "not \"Pressed\""},
        {"negative finger", R"({"frame": 1, "touch": -1, "phase": "Began", "x": 1, "y": 1})",
         "run.jsonl:1: \"touch\" must be a finger id (a whole number of at least 0)"},
        {"move without position", R"({"frame": 1, "touch": 0, "phase": "Moved"})",
         "run.jsonl:1: \"Moved\" needs \"x\" and \"y\""},
        {"x without y", R"({"frame": 1, "touch": 0, "phase": "Ended", "x": 3})",
         "run.jsonl:1: \"x\" and \"y\" go together"},
        {"position out of range", R"({"frame": 1, "touch": 0, "phase": "Began", "x": 1, "y": -1e31})",
         "run.jsonl:1: \"y\" must be a number between -1e30 and 1e30"},
        {"position as text", R"({"frame": 1, "touch": 0, "phase": "Began", "x": "3", "y": 4})",
         "run.jsonl:1: \"x\" must be a number between -1e30 and 1e30"},
        {"mouse button out of range", R"({"frame": 1, "mouse": {"button": 5, "down": true}})",
         "run.jsonl:1: \"mouse.button\" must be 0 (left), 1 (right), 2 (middle), 3 or 4"},
        {"unknown mouse field", R"({"frame": 1, "mouse": {"x": 1, "y": 2, "wheel": 1}})",
         "run.jsonl:1: unknown field \"mouse.wheel\""},
        {"mouse press without button", R"({"frame": 1, "mouse": {"x": 1, "y": 2, "down": true}})",
         "run.jsonl:1: \"mouse.down\" and \"mouse.tap\" need \"mouse.button\""},
        {"empty mouse", R"({"frame": 1, "mouse": {}})",
         "run.jsonl:1: \"mouse\" needs \"x\" and \"y\", or \"button\" with \"down\" or \"tap\""},
        {"mouse button without state", R"({"frame": 1, "mouse": {"button": 0}})",
         "run.jsonl:1: needs \"mouse.down\" (true or false) or \"mouse.tap\" (true)"},
        {"scroll as text", R"({"frame": 1, "scroll": "up"})",
         "run.jsonl:1: \"scroll\" must be a number between -1e30 and 1e30"},
        {"empty screen", R"({"frame": 1, "screen": [0, 720]})",
         "run.jsonl:1: \"screen\" must be [width, height] in whole pixels of at least 1"},
        {"screen with one number", R"({"frame": 1, "screen": [1280]})",
         "run.jsonl:1: \"screen\" must be [width, height] in whole pixels of at least 1"},
        {"every bad line is reported",
         "{\"frame\": 1, \"scroll\": 1}\n{\"frame\": 0, \"scroll\": 1}\n{\"frame\": 3, \"scroll\": true}",
         "run.jsonl:2: \"frame\" must be a whole number of at least 1\n"
         "run.jsonl:3: \"scroll\" must be a number between -1e30 and 1e30"},
    };
    // A mismatch doesn't end the loop, so one run shows the rows that differ, each with its name.
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.expected) << c.name;
}

TEST(InputScriptParse, BrokenJsonNamesTheColumnInTheLine) {
    // The library's own explanation follows the column; only our part is pinned here.
    EXPECT_TRUE(
        ParseError(R"({"frame": 1, "axis": )").starts_with("run.jsonl:1: invalid JSON at column 22: "));
    EXPECT_TRUE(ParseError("\n    {\"frame\" 1}").starts_with("run.jsonl:2: invalid JSON at column 14: "))
        << "columns count from the start of the line, indentation included";
}

TEST(InputScriptParse, LongListsOfProblemsAreCut) {
    std::string text;
    // Each of the 25 lines breaks the same rule once, so the number of problems equals the number
    // of lines.
    for (int i = 0; i < 25; ++i) text += "{\"frame\": 0, \"scroll\": 1}\n";
    const std::string error = ParseError(text);
    // Twenty messages are listed, each followed by a newline, and the closing summary has none
    // after it.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 20);
    EXPECT_NE(error.find("run.jsonl:20: "), std::string::npos);
    EXPECT_EQ(error.find("run.jsonl:21: "), std::string::npos);
    EXPECT_TRUE(error.ends_with("\nrun.jsonl: 5 more problems")) << error;
}

TEST(InputScriptParse, AcceptsCommentsBlankLinesCrlfAndAByteOrderMark) {
    std::string error;
    // The first three bytes are the UTF-8 byte order mark. It stands before the #, so unless it is
    // skipped the first line would not be taken for a comment.
    const std::optional<InputScript> script = InputScript::Parse(
        "\xEF\xBB\xBF# header\r\n\r\n   // indented comment\r\n  {\"frame\": 3, \"scroll\": 1}  \r\n"
        "{\"frame\": 1, \"key\": \"space\", \"tap\": true}",
        "ok.jsonl", &error);
    ASSERT_TRUE(script.has_value()) << error;
    // The scroll is one event, and the tap counts as two, a press and a release.
    EXPECT_EQ(script->eventCount(), 3u);
    // The highest frame in the script, not that of the last line, which is 1.
    EXPECT_EQ(script->lastFrame(), 3);
    EXPECT_EQ(script->sourceName(), "ok.jsonl");

    // A text without events is a valid script, not an error. Its last frame is 0, below the lowest
    // frame number a line may carry.
    const std::optional<InputScript> empty = InputScript::Parse("", "empty.jsonl", &error);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->lastFrame(), 0);
}

TEST(InputScriptLoad, MissingFileNamesThePathAndTheReason) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/dir/run.jsonl", &error).has_value());
    // The part in brackets is the system's own text for a missing file.
    EXPECT_EQ(error, "/nonexistent/dir/run.jsonl: cannot open the input script (No such file or directory)");
}

TEST(InputScriptLoad, ErrorsNameTheFile) {
    const std::string path = ::testing::TempDir() + "input_script_bad.jsonl";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file.
    std::ofstream(path)
        << "{\"frame\": 1, \"scroll\": 1}\n{\"frame\": 2, \"key\": \"Nope\", \"down\": true}\n";
    std::string error;
    EXPECT_FALSE(InputScript::Load(path, &error).has_value());
    // The same message form as for parsed text, with the full path as the source name; the good
    // first line still counts towards the line number.
    EXPECT_EQ(error, path + ":2: unknown key \"Nope\"");
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------------------------------
// Replay

class InputScriptReplay : public ::testing::Test {
protected:
    // Parses the text and attaches the result to the fixture's input system. A failed ASSERT
    // leaves only this function, not the calling test, so the test goes on without a script.
    void Load(const std::string& text) {
        std::string error;
        m_Script = InputScript::Parse(text, "replay.jsonl", &error);
        ASSERT_TRUE(m_Script.has_value()) << error;
        // Passes the address of the script held by the fixture, which keeps it in place through
        // the later StepTo calls.
        input.AttachScript(&*m_Script);
    }
    void StepTo(int frame) {
        while (m_Frame < frame) input.BeginFrame(++m_Frame);
    }

    InputSystem input;

private:
    std::optional<InputScript> m_Script;
    // No frame has begun yet, so the first one StepTo begins is 1, the lowest a script can name.
    int m_Frame = 0;
};

TEST_F(InputScriptReplay, EventOfFrameNIsSeenByFrameN) {
    Load(R"({"frame": 3, "button": "Jump", "tap": true})");
    // One frame short of the event, to show that it is not delivered early.
    StepTo(2);
    EXPECT_FALSE(input.virtualControls().GetButton("Jump"));
    StepTo(3);
    EXPECT_TRUE(input.virtualControls().GetButtonDown("Jump"));
    StepTo(4);
    // The tap's release arrives by itself one frame after the press, with no line in the script
    // for it.
    EXPECT_TRUE(input.virtualControls().GetButtonUp("Jump"));
    StepTo(5);
    // The release also shows for one frame only.
    EXPECT_FALSE(input.virtualControls().GetButtonUp("Jump"));
}

TEST_F(InputScriptReplay, HoldsAndValuesLastUntilChanged) {
    // The lines are out of frame order on purpose, with frame 6 first, so replay must go by the
    // frame number and not by the position in the text.
    Load(R"(
{"frame": 6, "axis": "Horizontal", "value": 0}
{"frame": 2, "axis": "Horizontal", "value": 1}
{"frame": 2, "button": "Fire1", "down": true}
{"frame": 5, "button": "Fire1", "down": false}
{"frame": 4, "key": "Escape", "down": true}
{"frame": 4, "key": "Escape", "down": false}
)");
    struct Expect {
        int frame;
        float horizontal;
        bool fireHeld;
        bool escapeDown;
        bool escapeUp;
    };
    // Horizontal holds 1 from frame 2 until the 0 of frame 6, and Fire1 is held from 2 to 4.
    // Escape goes down and up within frame 4, yet the release shows in frame 5: it is put off by a
    // frame so that a short press is still seen as a press.
    const Expect expected[] = {
        {1, 0, false, false, false}, {2, 1, true, false, false}, {3, 1, true, false, false},
        {4, 1, true, true, false},   {5, 1, false, false, true}, {6, 0, false, false, false},
    };
    for (const Expect& e : expected) {
        // The rows run from frame 1 to 6 without a gap, so each pass begins exactly one frame and
        // the one-frame flags are read while they last.
        StepTo(e.frame);
        EXPECT_EQ(input.virtualControls().GetAxis("Horizontal"), e.horizontal) << "frame " << e.frame;
        EXPECT_EQ(input.virtualControls().GetButton("Fire1"), e.fireHeld) << "frame " << e.frame;
        EXPECT_EQ(input.GetKeyDown(KeyCode::Escape), e.escapeDown) << "frame " << e.frame;
        EXPECT_EQ(input.GetKeyUp(KeyCode::Escape), e.escapeUp) << "frame " << e.frame;
    }
}

TEST_F(InputScriptReplay, EventsOfOneFrameKeepFileOrder) {
    // Unsorted frames are sorted stably: within frame 2 the move comes after the begin.
    Load(R"({"frame": 3, "touch": 0, "phase": "Ended"}
{"frame": 2, "touch": 0, "phase": "Began", "x": 100, "y": 50}
{"frame": 2, "touch": 0, "phase": "Moved", "x": 900, "y": 300}
{"frame": 3, "touch": 1, "phase": "Stationary", "x": 5, "y": 6})");
    StepTo(2);
    ASSERT_EQ(input.touchCount(), 1);
    // The move in the same frame updates the position but doesn't replace the phase, or a game
    // would never see the touch begin.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(900, 300));
    StepTo(3);
    // Finger 0 still counts in the frame in which it ends, next to the new finger 1.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(900, 300)) << "an end without x and y keeps the position";
    // The script says "Stationary", but this finger was not down before, so its first appearance
    // is reported as a beginning.
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputScriptReplay, MouseScrollAndScreen) {
    Load(R"({"frame": 1, "mouse": {"x": 10, "y": 20}}
{"frame": 2, "mouse": {"x": 30, "y": 20, "button": 0, "down": true}}
{"frame": 3, "mouse": {"button": 0, "tap": true}}
{"frame": 2, "scroll": 1.5}
{"frame": 2, "screen": [800, 600]})");
    StepTo(1);
    EXPECT_EQ(input.mousePosition(), glm::vec2(10, 20));
    StepTo(2);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // The pointer went from x = 10 to 30, and 20 pixels read as 2.0, a factor of 0.1.
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.mouseScrollDelta(), 1.5f);
    EXPECT_EQ(input.screenWidth(), 800);
    EXPECT_EQ(input.screenHeight(), 600);
    StepTo(3);
    // Button 0 has been down since frame 2, so the tap in frame 3 can't press it again and only
    // its release, a frame later, has an effect.
    EXPECT_TRUE(input.GetMouseButton(0)) << "a tap of a held button does nothing";
    StepTo(4);
    EXPECT_TRUE(input.GetMouseButtonUp(0)) << "the tap's release";
}

TEST(InputScriptApply, WithoutAttachingFeedsOnlyTheGivenFrame) {
    std::string error;
    const std::optional<InputScript> script = InputScript::Parse(
        "{\"frame\": 1, \"key\": \"A\", \"down\": true}\n{\"frame\": 2, \"key\": \"D\", \"down\": true}",
        "apply.jsonl", &error);
    ASSERT_TRUE(script.has_value()) << error;
    InputSystem input;
    // Comes before BeginFrame, which is where the fed events become visible to the getters.
    script->Apply(input, 2);
    input.BeginFrame(2);
    // The press of A belongs to frame 1, which was never applied; applying frame 2 does not catch
    // up on earlier ones.
    EXPECT_FALSE(input.GetKey(KeyCode::A));
    EXPECT_TRUE(input.GetKey(KeyCode::D));
}

}  // namespace
}  // namespace hw
