/*
 * Checks how AnimatorController::FromJson judges controller descriptions. The first test feeds it
 * one faulty text after another through Problems and looks for the exact problem line, location
 * included. The second test loads a sound controller and checks the indices, ids and defaults that
 * come out. Both build most of their JSON with Controller, which splices parameter, clip and state
 * fragments into a file of one layer. RegisterAnimationTestTypes runs first in each test, since
 * behaviour types named in the JSON are looked up by name.
 */
#include <gtest/gtest.h>

#include "AnimationTestKit.h"

namespace hw::test {
namespace {

// Also checks, on each call, that loading returns null exactly when it reported something. A fault
// that is reported but still yields a controller, or a null without a reason, fails here whatever
// the caller goes on to look for.
std::vector<std::string> Problems(const std::string& text) {
    std::vector<std::string> problems;
    const auto controller = AnimatorController::FromJson(Json::parse(text), "animators/x.json", problems);
    EXPECT_EQ(controller == nullptr, !problems.empty());
    return problems;
}

// Compares whole lines, so a change in the wording, the location or the quoting of a message makes
// the tests fail. Other problems may stand beside the wanted one.
bool Has(const std::vector<std::string>& problems, const std::string& line) {
    return std::find(problems.begin(), problems.end(), line) != problems.end();
}

/// A sound controller with `parameters`, `clips` and the states of one layer spliced in.
std::string Controller(const std::string& parameters, const std::string& clips, const std::string& states,
                       const std::string& layerExtra = "") {
    // The fragments are pasted as raw text, without any check. Each of the first three lands
    // inside an array and brings its own commas between elements. `layerExtra` lands after the
    // closing bracket of "states", still inside the layer object, so it has to start with a comma,
    // as in `, "defaultState": "T"`.
    return R"({"format": 1, "parameters": [)" + parameters + R"(], "clips": [)" + clips +
           R"(], "layers": [{"name": "Base", "states": [)" + states + "]" + layerExtra + "}]}";
}

// The order matters. Speed, On, Go and Count get the indices 0 to 3, so a parameter appended to
// this list is reported as parameters[4], and looking up Count must give 3. The list holds one
// parameter of each type, which lets a case pick the type that its condition, curve or root motion
// must refuse.
const char* const kParameters = R"({"name": "Speed", "type": "float"}, {"name": "On", "type": "bool"},
                                   {"name": "Go", "type": "trigger"}, {"name": "Count", "type": "int"})";
// A loops and B leaves "loop" out, so a state playing B shows the default, which is not to loop.
const char* const kClips = R"({"name": "A", "length": 1, "loop": true}, {"name": "B", "length": 0.5})";

// Table of faults, one per row, so a new validation rule needs a new row with its full message.
TEST(AnimatorController, EveryFaultIsReportedWithItsLocation) {
    RegisterAnimationTestTypes();
    struct Case {
        // Printed when the row fails; it plays no part in the comparison.
        const char* fault;
        std::string text;
        // The expected line in full: file name, location of the faulty object, key, then the
        // message.
        const char* line;
    };
    // Locations count from 0 and nest, as in layers[0].states[0].transitions[0].conditions[0];
    // faults at the top level use (file) instead. Misspelt keys such as "lable" are the faults
    // under test and must stay misspelt. Some rows sit right on a limit: two blend thresholds of 1
    // and 1 fail because each must be greater than the one before, and a length of 0 fails because
    // it must be above 0. The first three rows write out the whole file because their fault lies
    // outside what Controller can vary.
    const Case cases[] = {
        {"an unknown key",
         R"({"format": 1, "layers": [{"name": "L", "states": [{"name": "S"}]}], "colour": 1})",
         "animators/x.json: (file): colour: unknown key"},
        {"no format", R"({"layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "animators/x.json: (file): format: expected 1"},
        {"no layers", R"({"format": 1, "layers": []})",
         "animators/x.json: (file): layers: at least one layer is needed"},
        {"a layer without states", Controller(kParameters, kClips, ""),
         "animators/x.json: layers[0]: states: a layer needs at least one state"},
        {"a transition to a missing state",
         Controller(kParameters, kClips, R"({"name": "S", "transitions": [{"to": "T", "exitTime": 1}]})"),
         "animators/x.json: layers[0].states[0].transitions[0]: to: no state \"T\" in layer \"Base\""},
        {"a transition that could never wait",
         Controller(kParameters, kClips, R"({"name": "S", "transitions": [{"to": "S"}]})"),
         "animators/x.json: layers[0].states[0].transitions[0]: conditions: a transition needs conditions or "
         "an exit "
         "time, or it would never leave its target"},
        {"equals on a float", Controller(kParameters, kClips, R"({"name": "S", "transitions": [{"to": "S",
             "conditions": [{"parameter": "Speed", "mode": "equals", "threshold": 1}]}]})"),
         "animators/x.json: layers[0].states[0].transitions[0].conditions[0]: mode: \"equals\" does not "
         "apply to "
         "\"Speed\" (use greater or less)"},
        {"a threshold on a bool", Controller(kParameters, kClips, R"({"name": "S", "transitions": [{"to": "S",
             "conditions": [{"parameter": "On", "mode": "if", "threshold": 1}]}]})"),
         "animators/x.json: layers[0].states[0].transitions[0].conditions[0]: threshold: \"if\" takes no "
         "threshold"},
        {"an unknown parameter in an any-state condition",
         Controller(kParameters, kClips, R"({"name": "S"})",
                    R"(, "anyState": [{"to": "S", "conditions": [{"parameter": "Nope", "mode": "if"}]}])"),
         "animators/x.json: layers[0].anyState[0].conditions[0]: parameter: no parameter \"Nope\""},
        {"a clip of no length", Controller(kParameters, R"({"name": "A", "length": 0})", R"({"name": "S"})"),
         "animators/x.json: clips[0]: length: expected a finite number above 0"},
        {"an event outside the clip",
         Controller(kParameters, R"({"name": "A", "events": [{"time": 1.5, "operation": "Step"}]})",
                    R"({"name": "S"})"),
         "animators/x.json: clips[0].events[0]: time: expected a normalised time from 0 to 1"},
        {"a curve for a bool",
         Controller(kParameters, R"({"name": "A", "curves": {"On": 1}})", R"({"name": "S"})"),
         "animators/x.json: clips[0].curves: On: the parameter is not a float"},
        {"root motion scaled by a trigger",
         Controller(kParameters, R"({"name": "A", "rootMotion": {"velocityParameter": "Go"}})",
                    R"({"name": "S"})"),
         "animators/x.json: clips[0].rootMotion: velocityParameter: \"Go\" is not a float parameter"},
        {"blend thresholds out of order",
         Controller(kParameters, kClips, R"({"name": "S", "blend": {"parameter": "Speed", "motions": [
             {"clip": "A", "threshold": 1}, {"clip": "B", "threshold": 1}]}})"),
         "animators/x.json: layers[0].states[0].blend.motions[1]: threshold: thresholds must increase from "
         "one motion "
         "to the next"},
        {"a missing clip", Controller(kParameters, kClips, R"({"name": "S", "clip": "C"})"),
         "animators/x.json: layers[0].states[0]: clip: no clip \"C\""},
        {"two states of one name", Controller(kParameters, kClips, R"({"name": "S"}, {"name": "S"})"),
         "animators/x.json: layers[0]: states: two states are named \"S\""},
        {"a repeated parameter",
         Controller(kParameters + std::string(R"(, {"name": "On", "type": "int"})"), kClips,
                    R"({"name": "S"})"),
         "animators/x.json: parameters[4]: name: another parameter is named \"On\""},
        {"an unknown parameter type",
         Controller(R"({"name": "P", "type": "vector"})", kClips, R"({"name": "S"})"),
         "animators/x.json: parameters[0]: type: unknown parameter type \"vector\" (expected float, int, "
         "bool or "
         "trigger)"},
        {"an unknown behaviour",
         Controller(kParameters, kClips, R"({"name": "S", "behaviours": [{"type": "Ghost"}]})"),
         "animators/x.json: layers[0].states[0].behaviours[0]: type: unknown state behaviour \"Ghost\""},
        {"a behaviour field that does not exist",
         Controller(kParameters, kClips,
                    R"({"name": "S", "behaviours": [{"type": "TraceBehaviour", "lable": "x"}]})"),
         "animators/x.json: layers[0].states[0].behaviours[0]: lable: \"TraceBehaviour\" has no field "
         "\"lable\""},
        {"a behaviour field of the wrong type",
         Controller(kParameters, kClips,
                    R"({"name": "S", "behaviours": [{"type": "TraceBehaviour", "label": 3}]})"),
         "animators/x.json: layers[0].states[0].behaviours[0]: label: expected a string, found an integer"},
        {"a default state that does not exist",
         Controller(kParameters, kClips, R"({"name": "S"})", R"(, "defaultState": "T")"),
         "animators/x.json: layers[0]: defaultState: no state \"T\" in layer \"Base\""},
    };
    // The checks in this loop are EXPECT, so one failing row doesn't hide the rows after it.
    for (const Case& c : cases) {
        const std::vector<std::string> problems = Problems(c.text);
        // On failure the first problem reported is shown, or "nothing" if the text loaded without
        // complaint, which tells a reworded message apart from a missing check.
        EXPECT_TRUE(Has(problems, c.line))
            << c.fault << "\n  got: " << (problems.empty() ? "nothing" : problems.front());
    }
}

// Covers what other code relies on after loading: states are addressed by index, and indices are
// found from hashed names.
TEST(AnimatorController, IdsFullPathsAndDefaultsOfASoundController) {
    RegisterAnimationTestTypes();
    std::vector<std::string> problems;
    // The layer has two direct states, Top and Tail, and a nested machine, Group, with the state
    // Inner. The default is set to the second state, because with the first one a loader that
    // ignored "defaultState" could still pass.
    const auto c =
        AnimatorController::FromJson(Json::parse(Controller(kParameters, kClips, R"(
        {"name": "Top", "clip": "A"}, {"name": "Tail", "clip": "B"})",
                                                            R"(, "defaultState": "Tail", "stateMachines": [
        {"name": "Group", "states": [{"name": "Inner", "tag": "BlockInput"}]}])")),
                                     "animators/x.json", problems);
    // The message is evaluated only when the assertion fails, and then `problems` has an entry to
    // show, so front() is not called on an empty list after a successful load.
    ASSERT_TRUE(c) << problems.front();
    const AnimatorLayer& layer = c->layers()[0];
    EXPECT_EQ(layer.defaultState, 1);
    // The full path joins layer, group and state with dots. States of nested machines share one
    // list per layer with the direct ones, so the index found here also works in layer.states.
    const int inner = c->FindState(0, StateMachine::Hash("Base.Group.Inner"));
    ASSERT_GE(inner, 0);
    // The short name must lead to the same index as the full path.
    EXPECT_EQ(c->FindState(0, StateMachine::Hash("Inner")), inner);
    EXPECT_EQ(layer.states[inner].tagId, StateMachine::Hash("BlockInput"));
    EXPECT_EQ(c->FindState(0, StateMachine::Hash("Base.Top")), 0);
    // Looping is taken over from the clip that the state plays: Top plays A, which loops, and Tail
    // plays B, which doesn't.
    EXPECT_TRUE(layer.states[0].loop);
    EXPECT_FALSE(layer.states[1].loop);
    EXPECT_EQ(c->FindParameter(StateMachine::Hash("Count")), 3);
    EXPECT_EQ(StateMachine::Hash(""), 0);
    // Checked while compiling: Hash has to stay constexpr, or this line no longer builds.
    static_assert(StateMachine::Hash("ForwardSpeed") != 0, "ids are constant expressions");
}

}  // namespace
}  // namespace hw::test
