/*
 * Checks overrides that a scene applies to objects inside a template instance. Each test writes
 * the lamp post template and a scene using it to a scratch folder, then loads the scene through
 * SceneLoader. An override key is a child path from the instance's root, then a component type or
 * the word Object, then a field. The first test compares an overridden instance with an untouched
 * one, and the second checks the single error line given for each bad override.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/Probe.h"
#include "TestWorld.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw::test {
namespace {

/// A lamp post: a post with a lamp on top that is switched off until a level says otherwise.
constexpr const char* kLampPost = R"({"format": 1, "root": {"name": "Post",
    "components": [{"type": "Probe", "label": "post"}],
    "children": [{"name": "Top", "position": [0, 2, 0],
                  "children": [{"name": "Lamp", "active": false, "scale": [0.5, 0.5, 0.5],
                                "components": [{"type": "Probe", "label": "lamp"}]}]}]}})";

std::string Scene(const std::string& objects) {
    return R"({"format": 1, "objects": [)" + objects + "]}";
}

// An instance sets object keys of the template's parts (placement, size, the active flag, tag and
// layer) by path, alongside component fields; the other instance keeps the template's values.
TEST(ObjectOverride, SetsPlacementActiveTagAndLayerOfATemplatePart) {
    ScratchDirectory dir;
    dir.Write("post.json", kLampPost);
    // With no child path, "Object.position" moves the instance's root. "Top/Lamp/Probe.label" uses
    // the same path form for a component field, so both kinds of override can share one block.
    dir.Write("s.json", Scene(R"({"template": "./post.json", "id": "lit", "name": "Lit", "overrides": {
            "Top/Lamp/Object.active": true, "Top/Lamp/Object.scale": [2, 1, 2],
            "Top/Object.position": [0, 3, 0], "Top/Lamp/Object.rotation": [0, 90, 0],
            "Top/Lamp/Object.tag": "Dragable", "Top/Lamp/Object.layer": "Props",
            "Object.position": [5, 0, 0], "Top/Lamp/Probe.label": "bright"}},
        {"template": "./post.json", "id": "dark", "name": "Dark"})"));
    RegisterProbes();
    TestWorld world;
    ASSERT_TRUE(world.engine().GetSystem<SceneLoader>().LoadFileNow(dir.Join("s.json")));
    SceneObject* lamp = world.FindObject("Lit/Top/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_EQ(lamp->GetComponent<Probe>()->label, "bright");
    EXPECT_FLOAT_EQ(lamp->transform().localScale().x, 2.0f);
    EXPECT_NEAR(lamp->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(lamp->tag(), "Dragable");
    EXPECT_EQ(lamp->layer(), Layers::NameToLayer("Props"));
    // World position adds up the chain: the root gives x = 5, Top's override gives y = 3 in place
    // of the template's 2, and the lamp has no offset of its own.
    EXPECT_FLOAT_EQ(lamp->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(lamp->transform().position().y, 3.0f);

    SceneObject& darkTop = world.Object("Dark/Top");
    // Must hold before GetChild(0) is used below, so a failure ends the test here.
    ASSERT_EQ(darkTop.transform().childCount(), 1);
    SceneObject& darkLamp = darkTop.transform().GetChild(0)->sceneObject();
    EXPECT_FALSE(darkLamp.activeSelf());
    EXPECT_FLOAT_EQ(darkLamp.transform().localScale().x, 0.5f);
    EXPECT_EQ(darkLamp.tag(), "Untagged");
}

// A bad object override is one line against the scene that wrote it (not the template), and the
// scene is refused.
TEST(ObjectOverride, BadOverridesNameTheInstanceFile) {
    struct Case {
        const char* override;
        const char* problem;
    };
    // The cases cover a wrong value type, a path to no child, a key that cannot be overridden, an
    // unknown layer name, and a number where a flag is needed: 1 is not taken as true.
    const Case cases[] = {
        {R"("Top/Lamp/Object.scale": "big")", "overrides.Top/Lamp/Object.scale: expected an array of 3 numbers, found a string"},
        {R"("Top/Bulb/Object.active": true)", "overrides.Top/Bulb/Object.active: the template has no child Top/Bulb"},
        {R"("Top/Object.name": "Head")", "overrides.Top/Object.name: an object override sets position, rotation, scale, active, tag or layer"},
        {R"("Top/Lamp/Object.layer": "Nowhere")", "overrides.Top/Lamp/Object.layer: expected a layer name or a number 0..31"},
        {R"("Top/Lamp/Object.active": 1)", "overrides.Top/Lamp/Object.active: expected true or false, found an integer"},
    };
    RegisterProbes();
    for (const Case& c : cases) {
        ScratchDirectory dir;
        dir.Write("post.json", kLampPost);
        // The first piece is made a std::string because a literal and a const char* cannot be
        // joined with +. The final "}}" closes the overrides block and then the instance.
        dir.Write("s.json", Scene(std::string(R"({"template": "./post.json", "id": "p", "overrides": {)") +
                                  c.override + "}}"));
        TestWorld world;
        EXPECT_FALSE(world.engine().GetSystem<SceneLoader>().LoadFileNow(dir.Join("s.json"))) << c.override;
        // The instance has no "name", and the message identifies it by its id "p" rather than by
        // the template's root name "Post".
        const std::vector<std::string> expected = {dir.Join("s.json") + ": p: " + c.problem};
        EXPECT_EQ(world.engine().GetSystem<SceneLoader>().lastErrors(), expected) << c.override;
    }
}

}  // namespace
}  // namespace hw::test
