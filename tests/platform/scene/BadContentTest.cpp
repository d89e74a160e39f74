/*
 * Feeds the scene loader malformed, oversized and over-nested files and checks the exact error
 * text that comes back. The helpers build scene JSON as strings, and a ScratchDirectory holds the
 * files so that "./" template and controller paths resolve on disk. The first test runs a table of
 * cases, loading each file into a world that already has a scene, then steps that world. The
 * second spreads mistakes over a scene and two nested templates, and compares the full list of
 * errors in order. Probes must be registered before a load, as the scenes name the Probe component
 * type.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../engine/Probe.h"
#include "TestWorld.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

/// "@/" in `text` stands for the scratch folder, whose name changes from run to run.
std::string InDir(const ScratchDirectory& dir, std::string text) {
    // Replaces the "@" and keeps the slash, so with the folder /tmp/a the text "@/s.json" becomes
    // "/tmp/a/s.json". The search repeats because a message about a template can hold two such
    // paths.
    for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/", at))
        text.replace(at, 1, dir.path());
    return text;
}

/// Objects `levels` deep, each named "n", as one chain of "children".
std::string Chain(int levels) {
    // Opens levels - 1 parents, adds one childless object, then closes the parents. Each parent
    // costs two JSON nesting levels, one for the object and one for its "children" array.
    std::string object;
    for (int i = 1; i < levels; ++i) object += R"({"name": "n", "children": [)";
    object += R"({"name": "n"})";
    for (int i = 1; i < levels; ++i) object += "]}";
    return object;
}

// Gives the path that messages use for the innermost object of Chain(levels): 3 gives "n/n/n".
std::string PathOfChain(int levels) {
    std::string path = "n";
    for (int i = 1; i < levels; ++i) path += "/n";
    return path;
}

// Puts the objects text in unchecked, so broken JSON reaches the loader as written. The 26
// characters before it, with two nesting levels open, count towards the columns expected below.
std::string Scene(const std::string& objects) {
    return R"({"format": 1, "objects": [)" + objects + "]}";
}

// A scene change to a bad file is refused with one line naming the file, where in it and what is
// wrong, and the scene that runs goes on. Each of these used to end the process (an uncaught
// exception or a stack overflow) or report nothing useful.
TEST(BadContent, EachBadFileIsOneLineNamingItAndTheRunningSceneGoesOn) {
    const std::string big(20000, 'x');
    // Long names are cut to 80 characters plus an ellipsis. In a quoted name the opening quote is
    // one of the 80, which leaves 79 x's and no closing quote; an unquoted key keeps all 80.
    const std::string cut = std::string(79, 'x') + "…";
    struct Case {
        const char* name;
        Files files;  // "s.json" is the scene loaded
        std::string line;
    };
    // Parser columns count from 1. For 1e400, 26 characters of Scene and 27 of the object come
    // first, hence column 54. In the bracket case 5 levels are open after 82 characters, so level
    // 257 is bracket 252, at column 334. A chain parent adds 27 characters and 2 levels: 26 + 127
    // * 27 + 1 = 3456. Chain(101) stays below 256 JSON levels, so it parses and meets the separate
    // limit of 100 objects, reported at the 100th object's "children".
    const Case cases[] = {
        {"a number too large for a double",
         {{"s.json", Scene(R"({"name": "A", "position": [1e400, 0, 0]})")}},
         "@/s.json: line 1, column 54: number overflow parsing '1e400'"},
        {"a number too large for a float",
         {{"s.json", Scene(R"({"name": "A", "scale": [1, 1e300, 1]})")}},
         "@/s.json: A: scale[1]: the number 1e+300 is beyond the float range"},
        {"JSON nested 100,000 deep",
         {{"s.json", Scene(R"({"name": "A", "components": [{"type": "Probe", "label": )" +
                           std::string(100000, '[') + std::string(100000, ']') + "}]}")}},
         "@/s.json: line 1, column 334: nesting deeper than 256 levels"},
        {"children nested 15,000 deep",
         {{"s.json", Scene(Chain(15000))}},
         "@/s.json: line 1, column 3456: nesting deeper than 256 levels"},
        {"children one level deeper than allowed",
         {{"s.json", Scene(Chain(101))}},
         "@/s.json: " + PathOfChain(100) + ": children: objects nest deeper than 100 levels"},
        {"a scene name that is not a string",
         {{"s.json", R"({"format": 1, "name": 5, "objects": []})"}},
         "@/s.json: (file): name: expected a string, found an integer"},
        {"an object name that is not a string",
         {{"s.json", Scene(R"({"name": ["A"]})")}},
         "@/s.json: GameObject: name: expected a string, found an array"},
        {"a template instance id that is not a string",
         {{"t.json", R"({"format": 1, "root": {"name": "Crate"}})"},
          {"s.json", Scene(R"({"template": "./t.json", "id": 5})")}},
         "@/s.json: (template): id: expected a string, found an integer"},
        {"a template that is not JSON",
         {{"t.json", R"({"format": 1, "root": {"name": "Crate", "scale": [1e400, 1, 1]}})"},
          {"s.json", Scene(R"({"template": "./t.json", "id": "c1"})")}},
         "@/s.json: c1: template: @/t.json: line 1, column 51: number overflow parsing '1e400'"},
        {"a 20 KB layer name",
         {{"s.json", Scene(R"({"name": "A", "layer": ")" + big + "\"}")}},
         "@/s.json: A: layer: unknown layer \"" + cut},
        {"a 20 KB key",
         {{"s.json", Scene(R"({"name": "A", ")" + big + "\": 1}")}},
         "@/s.json: A: " + std::string(80, 'x') + "…: unknown object key"},
        {"a 20 KB component type",
         {{"s.json", Scene(R"({"name": "A", "components": [{"type": ")" + big + "\"}]}")}},
         "@/s.json: A: components[0]: unknown component type \"" + cut},
        {"a 20 KB key in a reference",
         {{"s.json",
           Scene(R"({"name": "A", "components": [{"type": "Probe", "other": {")" + big + "\": 1}}]}")}},
         "@/s.json: A: Probe.other: unknown key \"" + cut + " in a reference"},
        {"a 20 KB state name in an animator controller",
         {{"a.json", R"({"format": 1, "layers": [{"name": "Base", "states": [{"name": "S"}], "defaultState": ")" +
                         big + "\"}]}"},
          {"s.json",
           Scene(R"({"name": "A", "components": [{"type": "StateMachine", "controller": "./a.json"}]})")}},
         "@/s.json: A: StateMachine.controller: ./a.json: layers[0]: defaultState: no state \"" + cut +
             " in layer \"Base\""},
    };
    RegisterProbes();
    for (const Case& c : cases) {
        ScratchDirectory dir;
        for (const auto& [name, text] : c.files) dir.Write(name, text);
        // A fresh world per case, so neither errors nor objects carry over from the case before.
        TestWorld world(Scene(R"({"name": "Running"})"));
        ASSERT_TRUE(world.loaded());
        EXPECT_FALSE(world.engine().GetSystem<SceneLoader>().LoadFileNow(dir.Join("s.json"))) << c.name;
        // Comparing the whole vector also proves that there is exactly one error. The expected
        // line is completed here because the folder exists only inside this loop.
        EXPECT_EQ(world.engine().GetSystem<SceneLoader>().lastErrors(), std::vector<std::string>{InDir(dir, c.line)})
            << c.name;
        world.Step(2);
        EXPECT_NE(world.FindObject("Running"), nullptr) << c.name;
    }
}

// An instance mixes the template's file and the scene's: each problem names the file it was
// written in, and "./" paths inside a template are relative to the template.
TEST(BadContent, ProblemsInsideATemplateNameTheTemplateFile) {
    ScratchDirectory dir;
    std::filesystem::create_directories(dir.Join("parts"));
    // The scene reaches this file through crate.json, whose "./lid.json" must resolve to
    // parts/lid.json and not to the scene's folder.
    dir.Write("parts/lid.json", R"({"format": 1, "root": {"name": "Lid", "tag": 5}})");
    dir.Write("parts/crate.json", R"({"format": 1, "root": {"name": "Crate",
        "components": [{"type": "Probe", "label": 5, "deactivateSelfOnCreate": false}],
        "children": [{"name": "Hinge", "components": [{"type": "Probe", "other": {"object": "ghost"}}]},
                     {"template": "./lid.json", "id": "lid"}]}})");
    dir.Write("s.json", Scene(R"({"template": "./parts/crate.json", "id": "c1",
        "overrides": {"Probe.deactivateSelfOnCreate": "yes"},
        "components": [{"type": "Nope"}],
        "children": [{"name": "Extra", "layer": "NoLayer"}]})"));
    RegisterProbes();
    TestWorld world;
    EXPECT_FALSE(world.engine().GetSystem<SceneLoader>().LoadFileNow(dir.Join("s.json")));
    // The order is part of the check: the override, the template's component, the scene's added
    // component, then the template's child and the scene's child. "Nope" is components[0] because
    // the index counts within the scene's own list, not after the template's Probe.
    const std::vector<std::string> expected = {
        InDir(dir, "@/s.json: Crate: Probe.deactivateSelfOnCreate: expected true or false, found a string"),
        InDir(dir, "@/parts/crate.json: Crate: Probe.label: expected a string, found an integer"),
        InDir(dir, "@/s.json: Crate: components[0]: unknown component type \"Nope\""),
        InDir(dir, "@/parts/lid.json: Crate/Lid: tag: expected a string, found an integer"),
        InDir(dir, "@/s.json: Crate/Extra: layer: unknown layer \"NoLayer\""),
    };
    EXPECT_EQ(world.engine().GetSystem<SceneLoader>().lastErrors(), expected);
    // The unresolved reference is logged but is absent from lastErrors, so it does not count as a
    // reason for refusing the load.
    EXPECT_TRUE(world.log().Contains(InDir(dir,
                                           "@/parts/crate.json: Crate/Hinge: Probe.other: reference to "
                                           "\"ghost\" does not resolve (no object has "
                                           "that id)")));
}

}  // namespace
}  // namespace hw::test
