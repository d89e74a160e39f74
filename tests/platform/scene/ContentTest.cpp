/*
 * Checks what the loader makes of scene content: error messages for bad fields, references between
 * objects, event hooks, templates, and the JSON state dump. Scenes are mostly inline JSON handed
 * to TestWorld, which loads them on construction, so a test registers the probes first and then
 * asks loaded(). Probe and HookHolder are the test components through which results are read back.
 * Content errors refuse the whole scene, while a reference to an absent id is logged and the scene
 * still runs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../engine/Probe.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/StateDump.h"

namespace hw::test {
namespace {

TEST(Content, ProblemsNameTheFileTheObjectAndTheField) {
    RegisterProbes();
    struct Case {
        const char* name;
        const char* scene;
        const char* expected;
    };
    // Each message gives the source, the object's path and the field. Nested objects show the
    // whole path, as in "A/B", and list entries show their index, as in "components[0]" or
    // "onFire[0]".
    const Case cases[] = {
        {"unknown component type",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "test scene: A: components[0]: unknown component type \"Nope\""},
        {"wrong field type",
         R"({"format": 1, "objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "label": 3}]}]}]})",
         "test scene: A/B: Probe.label: expected a string, found an integer"},
        {"unknown field", R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "lable": "x"}]}]})",
         "test scene: A: Probe.lable: unknown field"},
        {"bad vector", R"({"format": 1, "objects": [{"name": "A", "position": [1, 2]}]})",
         "test scene: A: position: expected an array of 3 numbers, found an array of 2"},
        {"unknown layer", R"({"format": 1, "objects": [{"name": "A", "layer": "Lava"}]})",
         "test scene: A: layer: unknown layer \"Lava\""},
        {"unknown operation",
         R"({"format": 1, "objects": [{"id": "a", "name": "A", "components": [{"type": "HookHolder",
             "onFire": [{"target": {"object": "a", "component": "Probe"}, "operation": "Pong"}]}, {"type": "Probe"}]}]})",
         "test scene: A: HookHolder.onFire[0]: \"Probe\" has no operation \"Pong\""},
    };
    for (const Case& c : cases) {
        TestWorld world(c.scene);
        EXPECT_FALSE(world.loaded()) << c.name;
        // On failure the first log entry is printed to show what was reported instead; the check
        // for an empty log keeps the message itself from reading entry 0 of nothing.
        EXPECT_TRUE(world.log().Contains(c.expected)) << c.name << "\nlog: "
                                                      << (world.log().entries().empty() ? "" : world.log().entries()[0].text);
        EXPECT_EQ(world.engine().objectCount(), 0u) << c.name << ": a failed load leaves nothing behind";
    }
}

TEST(Content, DanglingReferenceIsLoggedAndTheGameRuns) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "Probe", "other": {"object": "ghost"}}]}]})");
    // Unlike a wrong type or an unknown field, a missing target does not fail the load: the field
    // stays empty, and code that uses it has to test for that.
    EXPECT_TRUE(world.loaded());
    EXPECT_TRUE(world.log().Contains(
        "test scene: A: Probe.other: reference to \"ghost\" does not resolve (no object has that id)"));
    world.Step(2);
    EXPECT_FALSE(world.Find<Probe>("A").other);
}

TEST(Content, ReferencesEventHooksAndArguments) {
    RegisterProbes();
    // References go by "id", not by name: "q" finds the object named "Q". The SetActive target
    // gives no component, so the call acts on the object itself. The calls sit under "calls" here,
    // while the table above gives "onFire" a bare array; the loader reads both forms.
    TestWorld world(R"({"format": 1, "objects": [
        {"id": "p", "name": "P", "components": [{"type": "Probe", "label": "p", "other": {"object": "q"}}]},
        {"id": "q", "name": "Q", "components": [{"type": "Probe", "label": "q"}]},
        {"id": "h", "name": "H", "components": [{"type": "HookHolder", "onFire": {"calls": [
            {"target": {"object": "p", "component": "Probe"}, "operation": "Say", "args": ["hi", 2]},
            {"target": {"object": "q"}, "operation": "SetActive", "args": [false]},
            {"target": {"object": "p", "component": "Probe"}, "operation": "Ping"}]}}]}]})");
    ASSERT_TRUE(world.loaded());
    EXPECT_EQ(world.Find<Probe>("P").other.get(), &world.Find<Probe>("Q"))
        << "a reference to an object fills a component field with its component";
    auto& hook = world.Find<HookHolder>("H");
    int listened = 0;
    hook.onFire.AddListener([&] { ++listened; });
    hook.Fire();
    // The authored arguments are ["hi", 2], and the 2 makes the probe record the text twice.
    EXPECT_EQ(CountOf("p:Say hi"), 2);
    EXPECT_FALSE(world.Object("Q").activeSelf());
    EXPECT_EQ(CountOf("p:Ping"), 1);
    EXPECT_EQ(listened, 1);
    hook.onFire.RemoveAllListeners();
    // The count of 3 is the authored calls alone; the listener added in code was never part of it.
    EXPECT_EQ(hook.onFire.persistentCallCount(), 3u) << "removing listeners keeps authored calls";
    Destroy(world.Object("P"));
    // The hook outlives its target. Firing after P is destroyed logs the missing target instead of
    // calling into it.
    hook.Fire();
    EXPECT_TRUE(world.log().ContainsSubstring("the target of \"Say\" is missing"));
}

TEST(Content, TemplatesWithOverridesAndScopedIds) {
    RegisterProbes();
    // A path is passed here instead of JSON text. The fixture holds two instances of one template,
    // with roots named "Pair" and "Second".
    TestWorld world("fixtures/template_scene.json");
    ASSERT_TRUE(world.loaded());
    SceneObject& first = world.Object("Pair");
    EXPECT_EQ(first.GetComponent<Probe>()->label, "first");
    EXPECT_EQ(world.Object("Pair/Right").GetComponent<Probe>()->label, "first-right");
    // The label override on the first instance must not leak into the second, whose child still
    // reads "right".
    EXPECT_EQ(world.Object("Second/Right").GetComponent<Probe>()->label, "right");
    // Inside each instance, "right" means that instance's own child.
    EXPECT_EQ(first.GetComponent<Probe>()->other.get(), world.Object("Pair/Right").GetComponent<Probe>());
    EXPECT_EQ(world.Object("Second").GetComponent<Probe>()->other.get(),
              world.Object("Second/Right").GetComponent<Probe>());
    // Watcher lies outside both instances, so its reference has to say which instance's "right" it
    // means.
    EXPECT_EQ(world.Find<Probe>("Watcher").other.get(), world.Object("Second/Right").GetComponent<Probe>());
}

TEST(Content, DumpShowsWorldPlacementFieldsAndState) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"id": "a", "name": "A", "tag": "Player", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "label": "dumped"}]}]})");
    world.prefs().SetInt("coins", 500);
    // Two steps give both the dump's frame number and the probe's own frame count the value 2.
    world.Step(2);
    const Json dump = DumpState(world.engine());
    EXPECT_EQ(dump["frame"], 2);
    const Json& a = dump["objects"][0];
    EXPECT_EQ(a["path"], "A");
    EXPECT_EQ(a["id"], "a");
    EXPECT_EQ(a["tag"], "Player");
    // The scene names the layer "Player", but the dump writes its number.
    EXPECT_EQ(a["layer"], 8);
    EXPECT_EQ(a["position"], Json::parse("[1, 2, 3]"));
    // The rotation is compared with a tolerance, while the position above must match exactly.
    EXPECT_NEAR(a["rotation"][1].get<double>(), 90.0, 1e-4);
    EXPECT_EQ(a["components"][0]["type"], "Probe");
    EXPECT_EQ(a["components"][0]["fields"]["label"], "dumped");
    EXPECT_EQ(a["components"][0]["fields"]["frames"], 2);
    EXPECT_EQ(dump["prefs"]["coins"], 500);
}

}  // namespace
}  // namespace hw::test
